// input: not built yet
