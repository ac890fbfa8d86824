// Version string of the engine library, reported by the engine's version
// listing and by the server's start-up line.
namespace kvx {
const char* engine_version() { return "korvex 0.1.0"; }
}  // namespace kvx
