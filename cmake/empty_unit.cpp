// A library made only of other targets' objects still needs one source of
// its own: this one, which defines nothing.
