Loaded = true
function broken(
