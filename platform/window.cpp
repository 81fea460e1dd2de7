// window: not built yet
