// The speech server program korvex.
#include "server/servermain.h"

int main(int argc, char** argv) { return RunServerProgram(argc, argv); }
