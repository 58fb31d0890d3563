// The precompiled header that every test source reuses is built with this target's flags; the target needs a source
// of its own to have any, and this is it.
