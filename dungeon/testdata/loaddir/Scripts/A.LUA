Loaded = (Loaded or '') .. '[A.LUA]'
