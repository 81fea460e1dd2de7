// timer: not built yet
