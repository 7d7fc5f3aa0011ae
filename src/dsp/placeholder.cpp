// Placeholder so the library has a source until the primitives land; delete when adding real sources.
