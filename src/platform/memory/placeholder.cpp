// Placeholder so the library has a source until the in-memory platform lands; delete when adding real sources.
