// pixmap: not built yet
