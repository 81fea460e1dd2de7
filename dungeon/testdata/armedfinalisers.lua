-- Raises the number 12345 while 20,000 finalisers wait to run and the collector is due: the first
-- collector step after the raise, at the next allocation in Lua, runs some of them, and they call act.
function RaiseWithArmedFinalisers(act)
  collectgarbage("stop")
  local armed, ran = false, false
  for i = 1, 20000 do
    getmetatable(newproxy(true)).__gc = function()
      ran = true
      if armed then act() end
    end
  end
  -- Step by step until the finalisers have begun; each step leaves 1 KB of allocations before the next.
  repeat collectgarbage("step", 0) until ran
  -- A string is counted after the check for a step: this one uses up that allowance unchecked.
  local due = string.rep("x", 2048)
  armed = true
  error(12345, 0)
end
