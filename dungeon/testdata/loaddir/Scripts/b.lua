Loaded = (Loaded or '') .. '[b.lua]'
