Loaded = (Loaded or '') .. '[d.lua/inner.lua]'
