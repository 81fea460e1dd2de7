Loaded = (Loaded or '') .. '[Items]'
