// The server program: options, start-up, main loop and end. main() is this
// function; test programs that need other engine modules call it too.
#pragma once

int RunServerProgram(int argc, char** argv);
