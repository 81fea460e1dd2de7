-- The hero: the status line, resting, the lighting of each turn and the death screen.

Hero = {HP = 10, MaxHP = 10, Char = "@", MoveX = 0, MoveY = 0, Strength = 2, Gold = 0, Turn = 0}

local KEY_T, KEY_D = 84, 68

function Hero.Update(self)
  self.Turn = self.Turn + 1
  -- Right after this method the host steps the hero by its MoveX and MoveY, which at zero walks
  -- the hero into itself once more this turn: that bump is no turn spent waiting.
  self.OwnStepDue = true
  if KeyHit(KEY_D) then Tracing = not Tracing end
  Light(self)

  local _, _, _, _, _, _, _, depth = GetMapData(0, 0)
  local place = depth == 0 and "In the hall" or depth == 1 and "On the surface" or "Depth " .. (depth - 1)
  SetColor(230, 230, 230)
  DrawText(string.format("HP %d/%d   Gold %d   Turn %d   %s", self.HP, self.MaxHP, self.Gold,
                         self.Turn, place), 4, 560)
  if Message.Turns > 0 then
    SetColor(240, 200, 90)
    DrawText(Message.Text, 4, 578)
    Message.Turns = Message.Turns - 1
  end
  if Tracing then
    -- The place as the status line names it, in lower case: "in the hall", "depth 1"
    DebugLog(string.format("turn %d at %d,%d %s hp %d", self.Turn, self.TileX, self.TileY,
                           place:sub(1, 1):lower() .. place:sub(2), self.HP))
  end
end

-- Walking into oneself is a turn spent waiting; T waits and rests.
function Hero.BumpInto(self)
  if self.OwnStepDue then
    self.OwnStepDue = false
  elseif KeyHit(KEY_T) then
    self.HP = math.min(self.MaxHP, self.HP + 1)
  end
end

function Hero.Death(self)
  SetColor(220, 40, 40)
  DrawText("You have died.", 340, 250)
  SetColor(200, 200, 200)
  DrawText(string.format("You gathered %d gold in %d turns.", self.Gold, self.Turn), 280, 280)
  DrawText("Press any key to start again.", 290, 320)
end
