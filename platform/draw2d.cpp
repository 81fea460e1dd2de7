// draw2d: not built yet
