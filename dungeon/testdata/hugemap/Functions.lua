function CopyObject(prototype)
  local copy = {}
  for key, value in pairs(prototype) do copy[key] = value end
  return copy
end
