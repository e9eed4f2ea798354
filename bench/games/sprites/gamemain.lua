-- A benchmark scene: 10,000 moving 32 x 32 sprites in one batch node on the 640 x 960 design screen, every one
-- moving every frame, as in bench/SpriteBatchBench.cpp. TESSERA_BENCH_SCENE picks who moves them:
--   "lua"     (default) a Lua loop computes each position and calls sprite:setPosition(x, y);
--   "actions" each sprite runs RepeatForever(Sequence(MoveBy, MoveBy back)) and Lua does nothing per frame.
-- After TESSERA_BENCH_WARMUP frames (default 30) it times TESSERA_BENCH_FRAMES frames (default 300) and logs
--   scene: <name> frames=N update_ms=U frame_ms=F
-- U is the Lua loop's wall time per frame (0 for "actions"), F the wall time from one frame's script update to
-- the next (the whole frame: update, actions, visit, draw, present). Clock: socket.gettime (wall, microseconds).

local kSprites = 10000
local kWidth, kHeight = 640, 960

local mode = os.getenv("TESSERA_BENCH_SCENE") or "lua"
local warmup = tonumber(os.getenv("TESSERA_BENCH_WARMUP") or "") or 30
local timed = tonumber(os.getenv("TESSERA_BENCH_FRAMES") or "") or 300
if mode ~= "lua" and mode ~= "actions" then
    CCLuaLog("scene: unknown TESSERA_BENCH_SCENE " .. mode .. " (lua or actions)")
    return
end

local now = require("socket.core").gettime
local director = CCDirector:sharedDirector()
local scene = CCScene:create()
local batch = CCSpriteBatchNode:create("square32.png", kSprites)
local texture = batch:getTexture()
scene:addChild(batch)

local sprites, homeX, homeY = {}, {}, {}
for i = 1, kSprites do
    local sprite = CCSprite:createWithTexture(texture)
    -- A small circle around a home spread over the screen, phases apart, as the C++ benchmark has it.
    local x = (i * 37) % (kWidth - 32) + 16
    local y = (i * 53) % (kHeight - 32) + 16
    homeX[i], homeY[i] = x, y
    sprite:setPosition(x + 8, y)
    batch:addChild(sprite)
    sprites[i] = sprite
    if mode == "actions" then
        local duration = 0.5 + (i % 7) * 0.1
        local move = CCMoveBy:create(duration, ccp(16, 8))
        sprite:runAction(CCRepeatForever:create(CCSequence:createWithTwoActions(move, move:reverse())))
    end
end

local cos, sin = math.cos, math.sin
local frame = 0
local function move()
    frame = frame + 1
    local phase = frame * 0.05
    for i = 1, kSprites do
        local angle = phase + i * 0.01
        sprites[i]:setPosition(homeX[i] + 8 * cos(angle), homeY[i] + 8 * sin(angle))
    end
end

local seen, updateSeconds, firstStart = 0, 0, nil
director:getScheduler():scheduleScriptFunc(function()
    local start = now()
    if mode == "lua" then
        move()
    end
    seen = seen + 1
    if seen == warmup + 1 then
        firstStart = start
    end
    if seen > warmup and seen <= warmup + timed then
        updateSeconds = updateSeconds + (now() - start)
    elseif seen == warmup + timed + 1 then
        CCLuaLog(string.format("scene: %s frames=%d update_ms=%.3f frame_ms=%.3f", mode, timed,
                               updateSeconds * 1000 / timed, (start - firstStart) * 1000 / timed))
    end
end, 0, false)

director:runWithScene(scene)
