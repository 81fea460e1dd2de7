Loaded = (Loaded or '') .. '[Lighting]'
