Loaded = (Loaded or '') .. '[Levels]'
