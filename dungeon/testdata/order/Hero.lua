Loaded = (Loaded or '') .. '[Hero]'
