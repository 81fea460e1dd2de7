// stream: not built yet
