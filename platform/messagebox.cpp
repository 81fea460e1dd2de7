// messagebox: not built yet
