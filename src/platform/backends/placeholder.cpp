// Placeholder so the library has a source until the backends land; delete when adding real sources.
