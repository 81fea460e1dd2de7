Loaded = true
