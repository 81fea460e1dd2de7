Loaded = (Loaded or '') .. '[KelvraRado]'
