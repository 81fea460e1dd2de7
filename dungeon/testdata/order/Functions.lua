Loaded = (Loaded or '') .. '[Functions]'
