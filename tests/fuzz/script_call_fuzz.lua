-- The script-call fuzzer: run by `tessera` headless as a game's gamemain.lua, it calls every function the
-- main package registers (class functions and free functions) with hostile argument lists, a batch each
-- frame, and writes each call to its log before making it, so a crash names the call that caused it.
--
-- Settings come from the environment:
--   TESSERA_FUZZ_SEED      seed of the pseudo-random sequence (default 1); the same seed makes the same calls
--   TESSERA_FUZZ_CALLS     number of calls in all (default 20000)
--   TESSERA_FUZZ_BATCH     calls per frame (default 500)
--   TESSERA_FUZZ_PATTERNS  comma-separated patterns to draw from (default "plain"): plain, dead (boxes of freed
--                          objects), release (beyond the script's references), cast, internals (class events,
--                          accessors, box tables called or rewritten directly), cycles, handlers (that remove,
--                          release or purge what they are given), ownership (live objects re-initialised,
--                          sizes set apart from their storage, handed-out objects kept across frames, huge
--                          content scales, nodes that draw each other), lastref (objects whose only holder is
--                          their running action, schedule or a dispatcher, then their own methods called;
--                          owners re-initialised or given again parts only they hold: their parts, children
--                          and what their actions hold),
--                          selfpart (nodes given themselves, a parent, a child or a node keeping them through
--                          setters that keep a node, then laid out again), arrays (engine arrays, those of
--                          every node class too, handed to setters and creators and changed with objects of
--                          every kind), longtext (long texts at huge font
--                          sizes handed to every text setter), extremes (content scales and frame sizes at
--                          their extremes, then transitions of every kind), numbers (NaN, infinities, huge
--                          values and -0 as sizes, positions, scales, paddings, font sizes, tile coordinates,
--                          item sizes, counts and eased actions' times on nodes of every kind and in the
--                          files they load, then their layout, query and draw calls; view, design and content
--                          scale sizes too, put back a few frames later), textures (the texture or atlas
--                          texture taken from nodes of every kind, their children and sprites, then their
--                          calls and frames); a seed and its patterns repeat a run exactly
--   TESSERA_FUZZ_HANDLERS  the handler kinds the handlers pattern registers (default all; see HANDLERS)
--   TESSERA_FUZZ_END       when set, a handler calls endToLua once the calls are made (the program then exits)
--   TESSERA_FUZZ_LOG       the call log (default "script_call_fuzz.log" in the writable folder)
--   TESSERA_FUZZ_NO_SKIP   when set, the skip list is ignored (for checking whether its entries still crash)
-- At the end it logs "script_call_fuzz: done <n> calls" (the test looks for it) and writes the same line to
-- the call log; with TESSERA_FUZZ_END the line names the handler that ended the program.

local fileUtils = CCFileUtils:sharedFileUtils()
local director = CCDirector:sharedDirector()

local function setting(name, default)
    local value = os.getenv(name)
    if value == nil or value == "" then return default end
    return value
end

local seed = tonumber(setting("TESSERA_FUZZ_SEED", "1")) or 1
local totalCalls = tonumber(setting("TESSERA_FUZZ_CALLS", "20000")) or 20000
local batch = tonumber(setting("TESSERA_FUZZ_BATCH", "500")) or 500
local logPath = setting("TESSERA_FUZZ_LOG", fileUtils:getWritablePath() .. "script_call_fuzz.log")
local useSkipList = os.getenv("TESSERA_FUZZ_NO_SKIP") == nil

-- Calls left out, each with the reason. Entries name "Class.function", "*.function" (that function of every
-- class) or a free function's name. TESSERA_FUZZ_NO_SKIP=1 runs them all.
local SKIP = {
    -- The fuzzer runs on the director's frame loop: calls that stop, pause or end it would end the run early.
    ["CCDirector.endToLua"] = "ends the director the fuzzer runs on (the program then exits)",
    ["CCDirector.end"] = "ends the director the fuzzer runs on",
    ["CCDirector.pause"] = "stops the scheduler the fuzzer runs on",
    ["CCDirector.stopAnimation"] = "stops the frame loop the fuzzer runs on",
    ["CCDirector.purgeCachedData"] = "empties the caches the fuzzer's own objects use",
    ["CCDirector.setAnimationInterval"] = "a huge interval stalls the frame loop the fuzzer runs on",
    ["CCDirector.setScheduler"] = "replaces the scheduler the fuzzer runs on",
    ["CCDirector.popToRootScene"] = "leaves no running scene for the rest of the run",
    ["CCDirector.popScene"] = "leaves no running scene for the rest of the run",
    ["CCScheduler.unscheduleAll"] = "unschedules the fuzzer's own frame function",
    ["CCScheduler.unscheduleAllWithMinPriority"] = "unschedules the fuzzer's own frame function",
    ["CCScheduler.unscheduleScriptEntry"] = "may unschedule the fuzzer's own frame function",
    ["CCScheduler.pauseAllTargets"] = "pauses the fuzzer's own frame function",
    ["CCScheduler.pauseAllTargetsWithMinPriority"] = "pauses the fuzzer's own frame function",
    ["CCScheduler.setTimeScale"] = "a scale of 0 or NaN stalls the fuzzer's own timer",
    -- Not faults: a box from new is the script's to delete, and the fuzzer never deletes, so every one
    -- would be reported as a leak at exit (new_local is called instead; the collector frees those).
    ["*.new"] = "boxes from new are the script's to delete; the run would end in leak reports",
}

---------------------------------------------------------------------------------------------------------
-- A pseudo-random sequence that is the same on every platform (Park and Miller's, exact in doubles).
local state = seed % 2147483646 + 1
local function nextRandom()
    state = (state * 16807) % 2147483647
    return state
end
local function below(n) return (nextRandom() % n) + 1 end   -- 1..n
local function pick(list) return list[below(#list)] end
local function chance(percent) return below(100) <= percent end

local registry = debug.getregistry()

---------------------------------------------------------------------------------------------------------
-- The call log: each call is written and flushed before it is made.
local log = assert(io.open(logPath, "w"))
log:setvbuf("no")

local function describe(value)
    local t = type(value)
    if t == "string" then
        if #value > 24 then return string.format("<string of %d bytes>", #value) end
        return string.format("%q", value)
    elseif t == "number" then
        if value ~= value then return "nan" end
        return tostring(value)
    elseif t == "userdata" then
        return "<" .. tostring(tolua.type(value)) .. ">"
    elseif t == "table" then
        local name = registry[value]
        return type(name) == "string" and ("<class " .. name .. ">") or "<table>"
    end
    return tostring(value)
end

---------------------------------------------------------------------------------------------------------
-- What can be called: functions of every class table tolua++ registered, and the package's free functions.
local STANDARD = {}
for _, name in ipairs({"assert", "collectgarbage", "dofile", "error", "gcinfo", "getfenv", "getmetatable",
                       "ipairs", "load", "loadfile", "loadstring", "module", "newproxy", "next", "pairs",
                       "pcall", "print", "rawequal", "rawget", "rawset", "require", "select", "setfenv",
                       "setmetatable", "tonumber", "tostring", "type", "unpack", "xpcall",
                       "__G__TRACKBACK__"}) do
    STANDARD[name] = true
end

local classes = {}       -- name -> class table
local targets = {}       -- {label, fn, class (nil for free functions)}
for name, value in pairs(_G) do
    if type(name) == "string" and type(value) == "table" and registry[value] == name then
        classes[name] = value
    end
end
local classNames = {}
for name in pairs(classes) do classNames[#classNames + 1] = name end
table.sort(classNames)

local function skipped(className, functionName)
    if not useSkipList then return nil end
    if className then
        return SKIP[className .. "." .. functionName] or SKIP["*." .. functionName]
    end
    return SKIP[functionName]
end

local skippedLabels = {}
for _, className in ipairs(classNames) do
    local class = classes[className]
    local names = {}
    for key, value in pairs(class) do
        if type(key) == "string" and type(value) == "function" and key:sub(1, 1) ~= "." and key:sub(1, 2) ~= "__" then
            names[#names + 1] = key
        end
    end
    table.sort(names)
    for _, functionName in ipairs(names) do
        local label = className .. "." .. functionName
        if skipped(className, functionName) then
            skippedLabels[#skippedLabels + 1] = label
        else
            targets[#targets + 1] = {label = label, fn = class[functionName], class = class}
        end
    end
end
local freeNames = {}
for name, value in pairs(_G) do
    if type(name) == "string" and type(value) == "function" and not STANDARD[name] then
        freeNames[#freeNames + 1] = name
    end
end
table.sort(freeNames)
for _, name in ipairs(freeNames) do
    if skipped(nil, name) then
        skippedLabels[#skippedLabels + 1] = name
    else
        targets[#targets + 1] = {label = name, fn = _G[name]}
    end
end

---------------------------------------------------------------------------------------------------------
-- The objects hostile calls are given: made afresh each frame, so none outlives the frame whose pool
-- releases it. Objects calls return join them for the rest of the frame.
local pool = {}
local POOL_LIMIT = 96

local function classOf(object)
    local mt = getmetatable(object)
    return mt
end

-- True when the object's class is the class or derives from it.
local function isA(object, class)
    local mt = classOf(object)
    local guard = 0
    while mt and guard < 64 do
        if mt == class then return true end
        mt = getmetatable(mt)
        guard = guard + 1
    end
    return false
end

-- The object through the checked cast to the first of the classes it is one of; nil when none.
local function firstCast(object, classNames)
    for _, name in ipairs(classNames) do
        local cast = tolua.cast(object, name)
        if cast then return cast end
    end
    return nil
end

-- The entries of a list ({method name, ...} each) whose method the object has.
local function entriesOf(object, list)
    local have = {}
    for _, entry in ipairs(list) do
        if object and object[entry[1]] then have[#have + 1] = entry end
    end
    return have
end

-- Adds the value to a list that holds at most limit of them: once full, it takes the place of one at random.
local function keepAtMost(list, value, limit)
    if #list < limit then list[#list + 1] = value else list[below(limit)] = value end
end

local function remember(value)
    if type(value) ~= "userdata" then return end
    local mt = getmetatable(value)
    -- Only boxes of registered types: raw pointers (light userdata) are never handed back.
    if not (mt and registry[mt]) then return end
    keepAtMost(pool, value, POOL_LIMIT)
end

local function makeTry(f, ...)
    local ok, result = pcall(f, ...)
    if ok then remember(result) end
end

local function refillPool()
    pool = {}
    makeTry(function() return CCNode:create() end)
    makeTry(function() return CCScene:create() end)
    makeTry(function() return CCLayer:create() end)
    makeTry(function() return CCLayerColor:create(ccc4(1, 2, 3, 4)) end)
    makeTry(function() return CCSprite:create("hero.png") end)
    makeTry(function() return CCSprite:create() end)
    makeTry(function() return CCSpriteBatchNode:create("hero.png") end)
    makeTry(function() return CCLabelTTF:create("fz", "DejaVu Sans", 12) end)
    makeTry(function() return CCArray:create() end)
    makeTry(function() return CCDictionary:create() end)
    makeTry(function() return CCString:create("text") end)
    makeTry(function() return CCMoveBy:create(1, ccp(1, 1)) end)
    makeTry(function() return CCDelayTime:create(0.5) end)
    makeTry(function() return CCTextureCache:sharedTextureCache():addImage("hero.png") end)
    makeTry(function() return CCMenu:create() end)
    makeTry(function() return ccp(1, 2) end)
    makeTry(function() return CCSizeMake(3, 4) end)
    makeTry(function() return CCRectMake(1, 2, 3, 4) end)
    makeTry(function() return ccc3(1, 2, 3) end)
    makeTry(function() return ccc4(1, 2, 3, 4) end)
    makeTry(function() return director:getRunningScene() end)
end

---------------------------------------------------------------------------------------------------------
-- Patterns: the plain one draws the receiver and the arguments of one call; the others (below) make their
-- own steps. Each is named in TESSERA_FUZZ_PATTERNS.
local PLAIN_VALUES = {
    function() return nil end,
    function() return 0 / 0 end,
    function() return math.huge end,
    function() return -math.huge end,
    function() return 2 ^ 31 end,
    function() return -(2 ^ 31) - 1 end,
    function() return 2 ^ 32 end,
    function() return 2 ^ 53 end,
    function() return 1e308 end,
    function() return -1 end,
    function() return 0 end,
    function() return 1 end,
    function() return 0.5 end,
    function() return "" end,
    function() return string.rep("\255", 300) end,
    function() return "hero.png" end,
    function() return "a\0b" end,
    function() return true end,
    function() return false end,
    function() return {} end,
    function() return {1, 2, 3} end,
    function() return function() end end,
}

local function plainValue()
    -- One in three arguments is an object of any registered type, so the wrong userdata is common.
    if #pool > 0 and chance(33) then return pick(pool) end
    return pick(PLAIN_VALUES)()
end

local function objectOf(class)
    local fitting = {}
    for _, object in ipairs(pool) do
        if isA(object, class) then fitting[#fitting + 1] = object end
    end
    if #fitting == 0 then return nil end
    return pick(fitting)
end

-- What the bindings said they expected: argument types read from the errors of earlier calls
-- ("argument #2 is 'nil'; 'number' expected"), so later calls get past the type checks into the engine.
local learned = {}   -- target label -> {argument index -> type name}

local function learn(target, message)
    if type(message) ~= "string" then return end
    local index, expected = message:match("argument #(%d+) is '[^']*'; '([^']+)' expected")
    if not index then return end
    local types = learned[target.label] or {}
    learned[target.label] = types
    types[tonumber(index)] = expected:gsub("^const ", "")
end

local NUMBERS = {0 / 0, math.huge, -math.huge, 2 ^ 31, -(2 ^ 31) - 1, 2 ^ 32, 2 ^ 53, 1e308, -1, 0, 1, 0.5, 3}
local STRINGS = {"", string.rep("\255", 300), "hero.png", "a\0b", "DejaVu Sans"}

-- A hostile value of the type a binding expects, or nil when there is none at hand.
local function valueOfType(name)
    if name == "number" then return pick(NUMBERS) end
    if name == "string" then return pick(STRINGS) end
    if name == "boolean" then return chance(50) end
    if name == "table" then return {} end
    if name == "function" or name == "LUA_FUNCTION" then return function() end end
    local class = classes[name]
    if class then return objectOf(class) end
    return nil
end

local Patterns = {}
-- Lists of objects a family keeps across frames, emptied when the run finishes.
local clearAtFinish = {}

-- Hostile plain values: nil, NaN, infinities, huge and negative numbers, odd strings, tables, functions and
-- objects of the wrong type, as the receiver too, in lists too short or too long.
Patterns.plain = {
    call = function(target)
        local args = {}
        local count
        if chance(10) then count = 6 + below(4) else count = below(5) - 1 end
        local receiver
        if target.class then
            local roll = below(100)
            if roll <= 45 then receiver = objectOf(target.class)
            elseif roll <= 75 then receiver = target.class
            else receiver = plainValue() end
            args[1] = receiver
            count = count + 1
        end
        local types = learned[target.label]
        local first = target.class and 2 or 1
        if types and chance(70) then
            -- Mostly well-typed lists of hostile values, as long as the bindings asked for.
            for index in pairs(types) do
                if index > count then count = index end
            end
        end
        for i = first, count do
            if types and types[i] and chance(80) then args[i] = valueOfType(types[i]) else args[i] = plainValue() end
        end
        return args, count
    end,
}

---------------------------------------------------------------------------------------------------------
-- The patterns below make several calls each, some of them later, from handlers the engine calls. Every one
-- is counted, written to the log and flushed before it is made; none is made once the total is reached.
local made = 0
local errors = 0
local finished = false

local function room() return not finished and made < totalCalls end

local function logCall(text)
    made = made + 1
    log:write(made, " ", text, "\n")
end

-- One call of a target with the arguments given; what it returns joins the pool.
local function callTarget(target, args, n, prefix)
    if not room() then return false end
    local shown = {}
    for i = 1, n do shown[i] = describe(args[i]) end
    logCall((prefix or "") .. target.label .. "(" .. table.concat(shown, ", ") .. ")")
    local ok, result = pcall(target.fn, unpack(args, 1, n))
    if ok then remember(result) else errors = errors + 1 learn(target, result) end
    return ok, result
end

-- One step written out in the log as text: a hostile call that is not a registered function's.
local function step(text, fn, ...)
    if not room() then return false end
    logCall(text)
    local ok, result = pcall(fn, ...)
    if not ok then errors = errors + 1 end
    return ok, result
end

-- Targets by the class tables that own them, and those an object reaches through its class and its bases.
local ownTargets = {}
for _, target in ipairs(targets) do
    if target.class then
        local list = ownTargets[target.class] or {}
        ownTargets[target.class] = list
        list[#list + 1] = target
    end
end
local reachable = {}
local function targetsOf(object)
    local mt = getmetatable(object)
    if type(mt) ~= "table" then return {} end
    if reachable[mt] then return reachable[mt] end
    local list = {}
    local class = mt
    local guard = 0
    while type(class) == "table" and guard < 64 do
        for _, target in ipairs(ownTargets[class] or {}) do list[#list + 1] = target end
        class = getmetatable(class)
        guard = guard + 1
    end
    reachable[mt] = list
    return list
end

-- Arguments after the receiver: the types the bindings asked for when known, hostile values otherwise.
local function argumentsAfter(target, receiver)
    local args = {receiver}
    local count = below(4)
    local types = learned[target.label]
    if types then
        for index in pairs(types) do
            if index > count then count = index end
        end
    end
    for i = 2, count do
        if types and types[i] and chance(80) then args[i] = valueOfType(types[i]) else args[i] = plainValue() end
    end
    return args, count
end

-- A function of the object's class (or a base) called on it.
local function callMethodOf(object, prefix)
    local list = targetsOf(object)
    if #list == 0 then return false end
    local target = pick(list)
    local args, n = argumentsAfter(target, object)
    return callTarget(target, args, n, prefix)
end

-- Any target called with the value among its arguments (as the receiver, or after it).
local function callWith(target, value)
    local args, n = Patterns.plain.call(target)
    local at = n > 0 and below(n) or 1
    if at > n then n = at end
    args[at] = value
    return callTarget(target, args, n)
end

local function scene() return director:getRunningScene() end

local function addToScene(node)
    local parent = scene()
    if parent and node then parent:addChild(node) end
    return node
end

-- Classes whose new makes an object for the script alone (its one reference the script's own).
local NEWABLE = {}
for _, name in ipairs(classNames) do
    local class = classes[name]
    if rawget(class, "new") and classes.CCObject and isA(class, classes.CCObject) then NEWABLE[#NEWABLE + 1] = name end
end

-- Objects the engine holds and the script never took a reference to.
local ENGINE_HELD = {
    {"the running scene", function() return scene() end},
    {"the director", function() return director end},
    {"the scheduler", function() return director:getScheduler() end},
    {"the action manager", function() return director:getActionManager() end},
    {"the touch dispatcher", function() return director:getTouchDispatcher() end},
    {"the texture cache", function() return CCTextureCache:sharedTextureCache() end},
    {"the notification centre", function() return CCNotificationCenter:sharedNotificationCenter() end},
    {"the scene's children", function() addToScene(CCNode:create()) return scene():getChildren() end},
    {"a sprite's texture", function() return addToScene(CCSprite:create("hero.png")):getTexture() end},
    {"a running action", function()
        local action = CCMoveBy:create(5, ccp(1, 1))
        addToScene(CCNode:create()):runAction(action)
        return action
    end},
    {"a child of the scene", function() return addToScene(CCSprite:create("hero.png")) end},
    {"a cached texture", function() return CCTextureCache:sharedTextureCache():addImage("hero.png") end},
}

---------------------------------------------------------------------------------------------------------
-- Dead boxes: boxes of objects that were freed (released to zero, removed and cleaned up, purged with their
-- cache), kept across frames and used as receivers and arguments.
local dead = {}
local dying = {}        -- boxes whose objects the frame's pool frees at the end of this frame
local DEAD_LIMIT = 24

local function keep(list, box)
    if type(box) ~= "userdata" then return end
    keepAtMost(list, box, DEAD_LIMIT)
end

local KILLS = {
    {"made with new, then released", function()
        local object = classes[pick(NEWABLE)]:new()
        object:release()
        return object
    end, "now"},
    {"removed from the scene with cleanup", function()
        local node = objectOf(CCNode) or CCNode:create()
        addToScene(node)
        node:runAction(CCRotateBy:create(1, 90))
        node:removeFromParentAndCleanup(true)
        return node
    end, "frame"},
    {"cleaned up", function()
        local node = addToScene(CCSprite:create("hero.png"))
        node:cleanup()
        scene():removeChild(node, true)
        return node
    end, "frame"},
    {"an action that finished with its node", function()
        local action = CCMoveBy:create(0, ccp(1, 1))
        local node = addToScene(CCNode:create())
        node:runAction(action)
        node:stopAllActions()
        node:removeFromParentAndCleanup(true)
        return action
    end, "frame"},
    {"a texture removed from its cache", function()
        local cache = CCTextureCache:sharedTextureCache()
        local texture = cache:addImage("hero.png")
        cache:removeTexture(texture)
        return texture
    end, "frame"},
    {"the texture cache, purged", function()
        local cache = CCTextureCache:sharedTextureCache()
        CCTextureCache:purgeSharedTextureCache()
        return cache
    end, "now"},
    {"the sprite frame cache, purged", function()
        local cache = CCSpriteFrameCache:sharedSpriteFrameCache()
        CCSpriteFrameCache:purgeSharedSpriteFrameCache()
        return cache
    end, "now"},
    {"the animation cache, purged", function()
        local cache = CCAnimationCache:sharedAnimationCache()
        CCAnimationCache:purgeSharedAnimationCache()
        return cache
    end, "now"},
    {"the notification centre, purged", function()
        local centre = CCNotificationCenter:sharedNotificationCenter()
        CCNotificationCenter:purgeNotificationCenter()
        return centre
    end, "now"},
    {"an array's element, removed", function()
        local array = CCArray:create()
        array:addObject(CCString:create("x"))
        local element = array:objectAtIndex(0)
        array:removeAllObjects()
        return element
    end, "frame"},
}

local function useDeadBox(box, target)
    local roll = below(100)
    if roll <= 55 then
        callMethodOf(box)
    elseif roll <= 80 then
        callWith(target, box)
    else
        local names = {"CCObject", "CCNode", "CCArray", "CCSprite", "CCTexture2D", tolua.type(box)}
        local name = pick(names)
        step("tolua.cast(<dead " .. describe(box) .. ">, " .. describe(name) .. ") and a call",
             function()
                 local cast = tolua.cast(box, name)
                 if cast then return callMethodOf(cast, "  ") end
             end)
    end
end

Patterns.dead = {
    run = function(target)
        if #dead == 0 or chance(30) then
            local kill = pick(KILLS)
            local ok, box = step("kill: " .. kill[1], kill[2])
            if ok and box then keep(kill[3] == "now" and dead or dying, box) end
            if not ok or #dead == 0 then return end
        end
        useDeadBox(pick(dead), target)
    end,
}

---------------------------------------------------------------------------------------------------------
-- Over-release: retains, then more releases, autoreleases and deletes than the script took, with calls in
-- between, on objects the script made, objects the frame's pool holds and objects only the engine holds.
local GIVE_UPS = {"release", "autorelease", "delete"}

Patterns.release = {
    run = function(target)
        local object, what
        local roll = below(100)
        if roll <= 40 then
            object, what = objectOf(classes.CCObject), "a pool object"
        elseif roll <= 70 then
            local held = pick(ENGINE_HELD)
            local ok, found = step("take " .. held[1], held[2])
            if ok then object, what = found, held[1] end
        elseif roll <= 85 then
            -- A removal that keeps the array's reference for the caller: the script owns one now.
            local removals = {
                function(a, o) a:removeObject(o, false) end,
                function(a, o) a:removeObjectAtIndex(0, false) end,
                function(a, o) a:removeLastObject(false) end,
            }
            local ok, found = step("take an object out of an array without its release", function()
                local a = CCArray:create()
                local o = CCNode:create()
                a:addObject(o)
                pick(removals)(a, o)
                return o
            end)
            if ok then object, what = found, "taken out of an array (owned)" end
        else
            local name = pick(NEWABLE)
            local ok, found = step(name .. ":new()", function() return classes[name]:new() end)
            if ok then object, what = found, "made with " .. name .. ":new()" end
        end
        if type(object) ~= "userdata" then return end
        local retains = below(3) - 1
        for _ = 1, retains do step("retain " .. what, function() object:retain() end) end
        local owned = what:find(":new()", 1, true) or what:find("(owned)", 1, true)
        local giveUps = retains + below(3) + (owned and 1 or 0)
        for _ = 1, giveUps do
            local how = pick(GIVE_UPS)
            step(how .. " " .. what .. " " .. describe(object), function() object[how](object) end)
            if chance(40) then callMethodOf(object, "  ") end
        end
        callMethodOf(object, "  ")
        -- A give-up refused while the script still held a reference (delete of a shared object) leaves one
        -- behind: given back now, so that the run ends without leaks of the script's own making.
        for _ = 1, retains do step("release what is left of " .. what, function() object:release() end) end
        if chance(30) then keep(dying, object) end
    end,
}

---------------------------------------------------------------------------------------------------------
-- Casts to wrong and right classes, and calls through what they give.
Patterns.cast = {
    run = function(target)
        local object = #pool > 0 and pick(pool) or nil
        if not object then return end
        local name
        local roll = below(100)
        if roll <= 50 then
            name = pick(classNames)
        elseif roll <= 80 then
            -- The object's own class or one of its bases.
            local names = {}
            local class = getmetatable(object)
            local guard = 0
            while type(class) == "table" and guard < 64 do
                if type(registry[class]) == "string" then names[#names + 1] = registry[class] end
                class = getmetatable(class)
                guard = guard + 1
            end
            name = #names > 0 and pick(names) or tolua.type(object)
        else
            name = pick({"NoSuchType", "", "const CCNode", "CCObject*", "LUA_FUNCTION", "lua_State"})
        end
        local ok, cast = step("tolua.cast(" .. describe(object) .. ", " .. describe(name) .. ")",
                              function() return tolua.cast(object, name) end)
        if ok and type(cast) == "userdata" then
            if chance(70) then callMethodOf(cast, "  ") else callWith(target, cast) end
        end
    end,
}

---------------------------------------------------------------------------------------------------------
-- Class internals called directly: metatable events, the generated accessors and collectors, the box
-- table, with arguments of every odd shape.
local function oddArguments()
    local shapes = {
        function() return {} end,
        function() return {plainValue()} end,
        function() return {plainValue(), plainValue()} end,
        function() return {plainValue(), plainValue(), plainValue()} end,
        function() return {pick(pool) or 42, pick({"x", "getTag", "tolua_ubox", ".self", 1, 0 / 0})} end,
        function() return {classes[pick(classNames)], "create"} end,
        function() return {#dead > 0 and pick(dead) or nil, "x", 1} end,
        function() return {setmetatable({}, getmetatable(pick(pool) or {})), "x"} end,
        -- Values no run-time call passes as argument 1: class tables with extra arguments, file handles,
        -- proxies, a userdata too small for an address under a class metatable, array proxies and tables
        -- shaped like them.
        function() return {classes[pick(classNames)], plainValue(), pick(pool) or 42, plainValue()} end,
        function() return {io.stdout, 0, 1} end,
        function() return {newproxy(true), pick({"x", 0, 1})} end,
        function()
            local small = newproxy()
            if #pool > 0 then debug.setmetatable(small, getmetatable(pick(pool))) end
            return {small, pick({"x", "getTag", 0}), 1}
        end,
        function() return {setmetatable({}, rawget(rawget(kmMat4, ".get"), "mat")), below(20) - 2, plainValue()} end,
        function() return {{[".self"] = pick(pool) or 1}, 0, 1} end,
    }
    local args = pick(shapes)()
    local n = 0
    for i = 1, 4 do if args[i] ~= nil then n = i end end
    return args, n
end

local function internalsOf(table_)
    local keys = {}
    for key in pairs(table_) do
        if type(key) == "string" and (key:sub(1, 1) == "." or key:sub(1, 2) == "__" or key:find("tolua", 1, true)) then
            keys[#keys + 1] = key
        end
    end
    table.sort(keys)
    return keys
end

Patterns.internals = {
    run = function(target)
        local where, owner
        if chance(60) or #pool == 0 then
            where = pick(classNames)
            owner = classes[where]
        else
            local object = pick(pool)
            where = "getmetatable(" .. describe(object) .. ")"
            owner = getmetatable(object)
        end
        if type(owner) ~= "table" then return end
        local keys = internalsOf(owner)
        if #keys == 0 then return end
        local key = pick(keys)
        local value = rawget(owner, key)
        local label = where .. "[" .. describe(key) .. "]"
        if type(value) == "table" then
            -- Tables of accessors (".get", ".set") or of boxes: call one of their functions, or swap entries.
            local inner = {}
            for k, v in pairs(value) do inner[#inner + 1] = k end
            if #inner == 0 then return end
            table.sort(inner, function(a, b) return tostring(a) < tostring(b) end)
            local k = pick(inner)
            local v = rawget(value, k)
            if type(v) == "function" then
                value, label = v, label .. "[" .. describe(k) .. "]"
            elseif chance(50) then
                local replacement = plainValue()
                step("rawset(" .. label .. ", " .. describe(k) .. ", " .. describe(replacement) .. ") and a call",
                     function()
                         rawset(value, k, replacement)
                         if type(v) == "userdata" then return callMethodOf(v, "  ") end
                     end)
                return
            else
                return
            end
        end
        if type(value) ~= "function" then return end
        local made_, args, n = pcall(oddArguments)
        if not made_ then return end
        local shown = {}
        for i = 1, n do shown[i] = describe(args[i]) end
        step(label .. "(" .. table.concat(shown, ", ") .. ")", function() return value(unpack(args, 1, n)) end)
    end,
}

---------------------------------------------------------------------------------------------------------
-- Cycles: containers that hold themselves or each other, and nodes made their own ancestors, then the
-- calls that walk them. The containers are emptied afterwards so the run ends without leaks.
local CYCLE_CALLS = {
    function(a, b) return CCArray:createWithArray(a) end,
    function(a, b) return a:copy() end,
    function(a, b) return a:containsObject(b) end,
    function(a, b) return a:indexOfObject(a) end,
    function(a, b) return a:isEqualToArray(b) end,
    function(a, b) return a:removeObject(b) end,
    function(a, b) return a:count() end,
    function(a, b) return a:randomObject() end,
    function(a, b) return a:reverseObjects() end,
    function(a, b) return a:addObjectsFromArray(a) end,
    function(a, b) return a:removeObjectsInArray(a) end,
    function(a, b) return a:replaceObjectAtIndex(0, a) end,
    function(a, b) return CCDictionary:createWithDictionary(b) end,
}

Patterns.cycles = {
    run = function(target)
        if chance(50) then
            local a, b, d
            local ok = step("cycle: an array holding itself, another holding it, a dictionary holding itself",
                            function()
                                a = CCArray:create()
                                b = CCArray:create()
                                d = CCDictionary:create()
                                a:addObject(a)
                                b:addObject(a)
                                a:addObject(b)
                                d:setObject(d, "me")
                                d:setObject(a, "a")
                                a:addObject(d)
                            end)
            if not ok then return end
            for _ = 1, below(3) do
                local call = below(#CYCLE_CALLS)
                step("cycle call " .. call, CYCLE_CALLS[call], a, chance(50) and b or d)
            end
            if chance(50) then callMethodOf(pick({a, b, d}), "  ") end
            step("cycle: emptied", function()
                a:removeAllObjects()
                b:removeAllObjects()
                d:removeAllObjects()
            end)
        else
            local a, b, c
            local ok = step("cycle: a node made its own ancestor", function()
                a = addToScene(CCNode:create())
                b = CCSprite:create("hero.png")
                c = CCNode:create()
                a:addChild(b)
                b:addChild(c)
                a:setParent(pick({a, b, c}))
            end)
            if not ok then return end
            local hostile = {
                function() c:addChild(a) end,
                function() c:addChild(c) end,
                function() b:addChild(a) end,
                function() a:setParent(c) end,
                function() c:setParent(b) b:setParent(c) end,
                function() return c:convertToWorldSpace(ccp(1, 1)) end,
                function() return c:nodeToWorldTransform() end,
                function() a:removeFromParentAndCleanup(true) scene():addChild(c) end,
                function() b:reorderChild(a, 1) end,
                function() return c:getParent():getParent():getParent() end,
            }
            for _ = 1, below(3) do
                local i = below(#hostile)
                step("ancestor call " .. i, hostile[i])
            end
            if chance(50) then callMethodOf(pick({a, b, c}), "  ") end
        end
    end,
}

---------------------------------------------------------------------------------------------------------
-- Script handlers that remove, release or purge the object they are given (or its parent) while the engine
-- is calling them. Each handler acts a few times, then does nothing.
local HANDLER_TIMES = 3

-- What a handler does to its object and the object's parent.
local function handlerActions(object)
    local parent
    pcall(function() parent = object:getParent() end)
    return {
        {"remove it with cleanup", function() object:removeFromParentAndCleanup(true) end},
        {"remove it without cleanup", function() object:removeFromParentAndCleanup(false) end},
        {"release it", function() object:release() end},
        {"autorelease it", function() object:autorelease() end},
        {"delete it", function() object:delete() end},
        {"clean it up", function() object:cleanup() end},
        {"stop its actions", function() object:stopAllActions() end},
        {"unregister its handlers", function()
            object:unregisterScriptHandler()
            if object.unregisterScriptTouchHandler then object:unregisterScriptTouchHandler() end
            if object.unregisterScriptTapHandler then object:unregisterScriptTapHandler() end
        end},
        {"release its parent", function() if parent then parent:release() end end},
        {"remove its parent's children", function() if parent then parent:removeAllChildrenWithCleanup(true) end end},
        {"remove its parent", function() if parent then parent:removeFromParentAndCleanup(true) end end},
        {"purge the notification centre", function() CCNotificationCenter:purgeNotificationCenter() end},
        {"purge the texture cache", function() CCTextureCache:purgeSharedTextureCache() end},
        {"purge the animation cache", function() CCAnimationCache:purgeSharedAnimationCache() end},
        {"remove every action", function() director:getActionManager():removeAllActions() end},
        {"replace the scene", function() director:replaceScene(CCScene:create()) end},
        {"a call on it", function() callMethodOf(object, "    ") end},
        {"a call on its parent", function() if parent then callMethodOf(parent, "    ") end end},
    }
end

local endFromHandler = false   -- set in the endToLua run: the handler that fires first ends the program
local endRequested = false

local function endNow(kind)
    endRequested = true
    local line = string.format("script_call_fuzz: done %d calls (%d raised Lua errors), ended by endToLua from a %s handler",
                               made, errors, kind)
    log:write(line, "\n")
    CCLuaLog(line)
    director:endToLua()
    -- The callback goes on after asking the director to end: what it calls next must still be safe.
    for _ = 1, 3 do
        local object = #pool > 0 and pick(pool) or director
        local list = targetsOf(object)
        if #list > 0 then
            local target = pick(list)
            local args, n = argumentsAfter(target, object)
            local shown = {}
            for i = 1, n do shown[i] = describe(args[i]) end
            log:write("after endToLua: ", target.label, "(", table.concat(shown, ", "), ")\n")
            pcall(target.fn, unpack(args, 1, n))
        end
    end
    log:close()
end

-- A handler for the object: acts on it a few times, as the kind of handler it is.
local function makeHandler(kind, getObject, result)
    local times = 0
    return function(...)
        if endRequested then return result end
        if endFromHandler and made >= totalCalls then
            endNow(kind)
            return result
        end
        if finished or times >= HANDLER_TIMES then return result end
        times = times + 1
        local object = getObject(...)
        if type(object) ~= "userdata" then return result end
        local actions = handlerActions(object)
        for _ = 1, below(2) do
            local action = pick(actions)
            step("  in a " .. kind .. " handler: " .. action[1] .. " " .. describe(object), action[2])
        end
        return result
    end
end

-- A call that makes the engine call a handler now; in the endToLua run it is made after the last counted call
-- too, unlogged, so that a handler of any kind can be the one that ends the program.
local function fire(text, fn)
    if room() then step(text, fn) elseif endFromHandler then pcall(fn) end
end

local HANDLERS = {
    {"scheduled", function()
        local node = addToScene(CCNode:create())
        local scheduler = director:getScheduler()
        local id
        local handler = makeHandler("scheduled", function() return node end)
        id = scheduler:scheduleScriptFunc(function(dt)
            handler(dt)
            -- Unscheduled from inside its own call, after a few.
            if finished or endRequested or chance(40) then scheduler:unscheduleScriptEntry(id) end
        end, 0, false)
    end},
    {"update", function()
        local node = addToScene(CCSprite:create("hero.png"))
        node:scheduleUpdateWithPriorityLua(makeHandler("update", function() return node end), below(5) - 3)
    end},
    {"touch", function()
        local layer = CCLayer:create()
        if chance(50) then addToScene(layer) else addToScene(CCNode:create()):addChild(layer) end
        layer:registerScriptTouchHandler(makeHandler("touch", function() return layer end, true), chance(50),
                                         below(3) - 2, chance(50))
        layer:setTouchEnabled(true)
    end},
    {"menu", function()
        local item = CCMenuItemFont:create("fuzz")
        local menu = CCMenu:create()
        menu:addChild(item)
        addToScene(menu)
        item:registerScriptTapHandler(makeHandler("menu", function(tag, sender) return sender or item end))
        if chance(50) then fire("activate the menu item", function() item:activate() end) end
    end},
    {"control", function()
        local button = CCControlButton:create("fuzz", "DejaVu Sans", 12)
        addToScene(button)
        local events = pick({1, 32, 64, 128})
        button:addHandleOfControlEvent(makeHandler("control", function() return button end), events)
        if chance(70) then fire("send the control's events", function() button:sendActionsForControlEvents(events) end) end
    end},
    {"notification", function()
        local target = addToScene(CCNode:create())
        local centre = CCNotificationCenter:sharedNotificationCenter()
        centre:registerScriptObserver(target, makeHandler("notification", function() return target end), "fuzz")
        if chance(50) then
            centre:registerScriptObserver(target, makeHandler("notification", function() return target end), "fuzz")
        end
        fire("post the notification", function() CCNotificationCenter:sharedNotificationCenter():postNotification("fuzz") end)
    end},
    {"node event", function()
        local node = CCSprite:create("hero.png")
        local holder = addToScene(CCNode:create())
        node:registerScriptHandler(makeHandler("node event", function() return node end))
        holder:addChild(node)
        if chance(50) then fire("remove the node's holder", function() holder:removeFromParentAndCleanup(true) end) end
    end},
    {"call func", function()
        local node = addToScene(CCNode:create())
        local handler = makeHandler("call func", function(sender) return sender or node end)
        local actions = CCArray:create()
        actions:addObject(CCDelayTime:create(0))
        actions:addObject(chance(50) and CCCallFuncN:create(handler) or CCCallFunc:create(handler))
        actions:addObject(CCMoveBy:create(1, ccp(1, 1)))
        node:runAction(CCSequence:create(actions))
    end},
}

-- TESSERA_FUZZ_HANDLERS narrows the kinds (comma-separated names, spaces as in the list above).
do
    local wanted = setting("TESSERA_FUZZ_HANDLERS", "")
    if wanted ~= "" then
        local chosen = {}
        for _, kind in ipairs(HANDLERS) do
            if ("," .. wanted .. ","):find("," .. kind[1] .. ",", 1, true) then chosen[#chosen + 1] = kind end
        end
        if #chosen == 0 then error("script_call_fuzz: no handler kind among " .. wanted) end
        HANDLERS = chosen
    end
end

Patterns.handlers = {
    run = function(target)
        local kind = pick(HANDLERS)
        step("register a " .. kind[1] .. " handler", kind[2])
    end,
}

---------------------------------------------------------------------------------------------------------
-- Ownership: live objects re-initialised, sizes set apart from their storage and then read, objects handed
-- out that nothing holds kept across frames, huge content scales before grids are made, and nodes that
-- draw each other. Resource files these need are written to the writable folder once.
local resources = {}
local function resource(name, text)
    if resources[name] then return resources[name] end
    local path = fileUtils:getWritablePath() .. name
    local file = io.open(path, "wb")
    if file then
        file:write(text)
        file:close()
    end
    resources[name] = path
    return path
end
local function particleFile()
    return resource("fuzz_particle.plist", [[<?xml version="1.0" encoding="UTF-8"?>
<plist version="1.0"><dict>
<key>maxParticles</key><real>40</real><key>duration</key><real>-1</real><key>emitterType</key><real>0</real>
<key>particleLifespan</key><real>1</real><key>startParticleSize</key><real>8</real>
<key>startColorRed</key><real>1</real><key>startColorAlpha</key><real>1</real>
<key>speed</key><real>30</real><key>angleVariance</key><real>180</real>
<key>blendFuncSource</key><real>770</real><key>blendFuncDestination</key><real>1</real>
<key>textureFileName</key><string>hero.png</string>
</dict></plist>
]])
end
local function fontFile()
    return resource("fuzz_font.fnt", [[info face="fuzz" size=8
common lineHeight=8 base=6 scaleW=32 scaleH=32 pages=1
page id=0 file="hero.png"
chars count=2
char id=65 x=0 y=0 width=8 height=8 xoffset=0 yoffset=0 xadvance=8 page=0
char id=66 x=8 y=0 width=8 height=8 xoffset=0 yoffset=0 xadvance=8 page=0
]])
end

-- Objects whose keeping the ownership steps exercise, each made in a state a game reaches.
local OWNED = {
    {"a particle system in the scene", function() return addToScene(CCParticleSystemQuad:create(particleFile())) end},
    {"a particle batch with a system", function()
        local b = addToScene(CCParticleBatchNode:create("hero.png", below(3) - 1))
        b:addChild(CCParticleSystemQuad:create(particleFile()))
        return b
    end},
    {"a sprite batch with sprites", function()
        local b = addToScene(CCSpriteBatchNode:create("hero.png"))
        for _ = 1, below(4) do b:addChild(CCSprite:createWithTexture(b:getTexture())) end
        return b
    end},
    {"a bitmap-font label", function() return addToScene(CCLabelBMFont:create("AB", fontFile())) end},
    {"a map layer", function()
        local map = CCTMXTiledMap:create("meadow.tmx")
        addToScene(map)
        return map and map:layerNamed("Ground")
    end},
    {"a render texture", function() return addToScene(CCRenderTexture:create(8, 8)) end},
    {"a scroll view", function() return addToScene(CCScrollView:create(CCSizeMake(50, 50))) end},
    {"a label menu item", function() return addToScene(CCMenuItemLabel:create(CCLabelTTF:create("x", "DejaVu Sans", 9))) end},
    {"a control button", function() return addToScene(CCControlButton:create("fz", "DejaVu Sans", 12)) end},
    {"a grid action's grid", function()
        local node = addToScene(CCNode:create())
        local action = CCWaves3D:create(1, CCSizeMake(below(4), below(4)), 2, 5)
        node:runAction(action)
        return action:getGrid()
    end},
    {"a tiles action", function()
        local action = CCFadeOutTRTiles:create(1, CCSizeMake(2, 2))
        addToScene(CCNode:create()):runAction(action)
        return action
    end},
    {"an animate", function() return CCAnimate:create(CCAnimation:create()) end},
}

-- Handed-out objects kept across frames without a reference of the script's own.
local kept = {}
local KEPT_LIMIT = 24

local HUGE_SIZES = {0, -1, 0.5, 2 ^ 31, 2 ^ 32 + 1, 100000, 1e30, 0 / 0, math.huge}

local OWNERSHIP_STEPS = {
    {"re-initialise", function(object)
        local names = {}
        for _, target in ipairs(targetsOf(object)) do
            local name = target.label:match("%.(init[%w_]*)$")
            if name then names[#names + 1] = target end
        end
        if #names == 0 then return end
        local target = pick(names)
        local args, n = argumentsAfter(target, object)
        callTarget(target, args, n, "  re-init: ")
    end},
    {"set a size apart from its storage", function(object)
        local size = pick(HUGE_SIZES)
        local setters = {
            function() object:setTotalParticles(size) end,
            function() object:setLayerSize(CCSizeMake(size, below(200))) end,
            function() object:getTextureAtlas():resizeCapacity(below(3) - 1) end,
            function() object:getTextureAtlas():removeAllQuads() end,
            function() object:setTextureAtlas(CCTextureAtlas:create("hero.png", below(2))) end,
            function() object:setMargins(size, size) end,
            function() object:setGridSize(CCSizeMake(size, size)) end,
        }
        local readers = {
            function() object:resetSystem() end,
            function() return object:tileGIDAt(ccp(below(120) - 1, below(120) - 1)) end,
            function() object:setTileGID(below(4), ccp(below(60) - 1, below(60) - 1)) end,
            function() object:setupTiles() end,
            function() object:addChild(CCSprite:createWithTexture(object:getTexture())) end,
            function() object:setColor(ccc3(1, 2, 3)) end,
            function() object:needsLayout() end,
        }
        local i = below(#setters)
        step("  size setter " .. i .. " (" .. describe(size) .. ") on " .. describe(object), setters[i])
        local j = below(#readers)
        step("  reader " .. j .. " on " .. describe(object), readers[j])
    end},
    {"keep what it hands out", function(object)
        local getters = {"getGrid", "getTexture", "getTextureAtlas", "getLabel", "getNormalImage", "getSprite",
                         "getContainer", "getAnimation", "getTarget", "getOriginalTarget", "getBatchNode", "getParent"}
        local name = pick(getters)
        local ok, value = step("  keep " .. describe(object) .. ":" .. name .. "()", function()
            return object[name](object)
        end)
        if ok and type(value) == "userdata" then keepAtMost(kept, value, KEPT_LIMIT) end
        if chance(50) then step("  drop " .. describe(object), function()
            object:removeAllChildrenWithCleanup(true)
            object:removeFromParentAndCleanup(true)
        end) end
    end},
    {"draw each other", function(object)
        local other = pick(OWNED)
        local ok, second = step("  make " .. other[1], other[2])
        if not ok or type(second) ~= "userdata" then return end
        local links = {
            function() object:setSprite(second) second:addChild(object) end,
            function() object:setContainer(object) end,
            function() object:setContainer(second) second:addChild(object) end,
            function() object:addChild(CCTransitionFade:create(1, CCScene:create())) end,
            function()
                local layer = CCLayer:create()
                layer:addChild(CCTransitionFade:create(1, scene()))
                object:addChild(layer)
            end,
            function() second:addChild(object) object:addChild(second) end,
            function() object:setBatchNode(second) end,
            function() object:insertChild(second, 0) end,
        }
        local i = below(#links)
        step("  drawn-by link " .. i .. " between " .. describe(object) .. " and " .. describe(second), links[i])
        if chance(30) then step("  content size of " .. describe(object), function() return object:getContentSize() end) end
    end},
    {"huge content scale, then a grid", function(object)
        local factor = pick({65535, 1e9, 0, -1, 0 / 0, math.huge, 3})
        step("  content scale " .. describe(factor) .. ", then a grid action", function()
            director:setContentScaleFactor(factor)
            addToScene(CCNode:create()):runAction(CCShuffleTiles:create(1, CCSizeMake(pick(HUGE_SIZES), 4), 1))
        end)
        step("  content scale back to 1", function() director:setContentScaleFactor(1) end)
    end},
    {"keep a handler's object alive", function(object)
        step("  enter and leave " .. describe(object), function()
            object:onEnter()
            object:setTouchPriority(below(5) - 3)
            object:onExit()
        end)
    end},
}

Patterns.ownership = {
    run = function(target)
        if #kept > 0 and chance(40) then
            local value = pick(kept)
            if chance(50) then callMethodOf(value, "kept: ") else callWith(target, value) end
            return
        end
        local made_ = pick(OWNED)
        local ok, object = step("make " .. made_[1], made_[2])
        if not ok or type(object) ~= "userdata" then return end
        for _ = 1, below(2) do
            local s = pick(OWNERSHIP_STEPS)
            s[2](object)
        end
        if chance(50) then keepAtMost(kept, object, KEPT_LIMIT) end
    end,
}

---------------------------------------------------------------------------------------------------------
-- Self parts: nodes given, through every setter that keeps a node (title labels, sprites, images, containers,
-- layers, sub-items), themselves, their parent, a child, a node that draws them or one that keeps them; then
-- frames, and the calls that lay them out again, on them alone.
local PART_OWNERS = {
    {"a control button", function() return CCControlButton:create("fz", "DejaVu Sans", 12) end},
    {"an edit box", function() return CCEditBox:create(CCSizeMake(40, 20), CCScale9Sprite:create("hero.png")) end},
    {"a slider", function() return CCControlSlider:create("hero.png", "hero.png", "hero.png") end},
    {"a stepper", function() return CCControlStepper:create(CCSprite:create("hero.png"), CCSprite:create("hero.png")) end},
    {"a potentiometer", function() return CCControlPotentiometer:create("hero.png", "hero.png", "hero.png") end},
    {"a switch", function()
        local function s() return CCSprite:create("hero.png") end
        return CCControlSwitch:create(s(), s(), s(), s())
    end},
    {"a colour picker", function() return CCControlColourPicker:create() end},
    {"a label menu item", function() return CCMenuItemLabel:create(CCLabelTTF:create("x", "DejaVu Sans", 9)) end},
    {"a sprite menu item", function()
        return CCMenuItemSprite:create(CCSprite:create("hero.png"), CCSprite:create("hero.png"))
    end},
    {"a toggle", function() return CCMenuItemToggle:create(CCMenuItemFont:create("x")) end},
    {"a scroll view", function() return CCScrollView:create(CCSizeMake(50, 50)) end},
    {"a progress timer", function() return CCProgressTimer:create(CCSprite:create("hero.png")) end},
    {"a render texture", function() return CCRenderTexture:create(8, 8) end},
    {"a multiplex", function() return CCLayerMultiplex:create() end},
    {"a parallax node", function() return CCParallaxNode:create() end},
}
-- The button has the most setters that keep a node, and a layout that runs on most of its calls.
PART_OWNERS[#PART_OWNERS + 1] = PART_OWNERS[1]
PART_OWNERS[#PART_OWNERS + 1] = PART_OWNERS[1]
-- Parents and children of several classes, so that a setter typed for a sprite or a label finds one.
local PART_RELATIVES = {
    function() return CCNode:create() end,
    function() return CCLayer:create() end,
    function() return CCSprite:create("hero.png") end,
    function() return CCScale9Sprite:create("hero.png") end,
    function() return CCLabelTTF:create("r", "DejaVu Sans", 9) end,
    function() return CCMenuItemFont:create("r") end,
    function() return CCProgressTimer:create(CCSprite:create("hero.png")) end,
}
-- Setters known to keep a node, by name; any other set* or add* function whose argument the bindings say is
-- a node class is found by probing it once with a wrong value.
local PART_SETTERS = {}
for _, name in ipairs({"setTitleLabel", "setTitleLabelForState", "setBackgroundSprite", "setBackgroundSpriteForState",
                       "setThumbSprite", "setProgressSprite", "setMinusSprite", "setPlusSprite", "setMinusLabel",
                       "setPlusLabel", "setProgressTimer", "setcolourPicker", "setHuePicker", "setBackground",
                       "setLabel", "setNormalImage", "setSelectedImage", "setDisabledImage", "addSubItem",
                       "setContainer", "setSprite", "addLayer", "addChild"}) do
    PART_SETTERS[name] = true
end
local CONTROL_STATES = {1, 2, 4, 8, 0, 3}

local function isNodeClassName(name)
    local class = classes[name]
    local guard = 0
    while type(class) == "table" and guard < 64 do
        if class == classes.CCNode then return true end
        class = getmetatable(class)
        guard = guard + 1
    end
    return false
end

-- The set* and add* functions of the object's classes that take a node (learned, or named above), and
-- those of them named above other than addChild, which the cycles family already drives.
local probed = {}
-- Calls the target once with a wrong value, so that the bindings say what its arguments are.
local function probeOnce(target, object)
    if learned[target.label] or probed[target.label] then return end
    probed[target.label] = true
    local ok, message = step("  probe " .. target.label, target.fn, object, {})
    if not ok then learn(target, message) end
end
local function nodeSettersOf(object)
    local found, named = {}, {}
    for _, target in ipairs(targetsOf(object)) do
        local name = target.label:match("%.([%w_]+)$")
        if name and (name:match("^set") or name:match("^add")) then
            probeOnce(target, object)
            local types = learned[target.label]
            if PART_SETTERS[name] or (types and types[2] and isNodeClassName(types[2])) then
                found[#found + 1] = target
                if PART_SETTERS[name] and name ~= "addChild" then named[#named + 1] = target end
            end
        end
    end
    return found, named
end

-- The objects of the list that are of the class (none without a class).
local function ofClass(list, class)
    local found = {}
    for _, object in ipairs(list) do
        if class and isA(object, class) then found[#found + 1] = object end
    end
    return found
end

-- One of the values the setter's argument type admits, when the bindings said which.
local function fittingValue(target, values)
    local types = learned[target.label]
    local class = types and types[2] and classes[types[2]]
    local fitting = ofClass(values, class)
    if #fitting > 0 then return pick(fitting) end
    return pick(values)
end

-- Objects tied up by earlier frames, for the layout calls of later ones.
local partKept = {}
local PART_KEPT_LIMIT = 24

local LAYOUT_CALLS = {
    function(o) o:setTitleLabelForState(CCNode:create(), pick(CONTROL_STATES)) end,
    function(o) o:setBackgroundSpriteForState(CCScale9Sprite:create("hero.png"), pick(CONTROL_STATES)) end,
    function(o) o:setEnabled(chance(50)) end,
    function(o) o:setHighlighted(chance(50)) end,
    function(o) o:setSelected(chance(50)) end,
    function(o) o:needsLayout() end,
    function(o) o:visit() end,
    function(o) o:setValue(0.5) end,
    function(o) o:setOn(chance(50)) end,
    function(o) o:setSelectedIndex(below(3) - 1) end,
    function(o) o:activate() end,
    function(o) o:setContainer(CCNode:create()) end,
    function(o) o:setSprite(CCSprite:create("hero.png")) end,
    function(o) o:setLabel(CCLabelTTF:create("n", "DejaVu Sans", 9)) end,
    function(o) o:setNormalImage(CCSprite:create("hero.png")) end,
    function(o) o:switchTo(0) end,
    function(o) o:setPercentage(50) end,
    function(o) o:removeFromParentAndCleanup(true) end,
}

Patterns.selfpart = {
    run = function(target)
        if #partKept > 0 and chance(40) then
            local object = pick(partKept)
            for _ = 1, below(3) do
                local i = below(#LAYOUT_CALLS)
                step("  layout call " .. i .. " on kept " .. describe(object), LAYOUT_CALLS[i], object)
            end
            if chance(30) then callMethodOf(object, "  kept part: ") end
            return
        end
        local owner = pick(PART_OWNERS)
        local ok, object = step("make " .. owner[1], owner[2])
        if not ok or type(object) ~= "userdata" then return end
        local parent, child, drawer, holder
        step("  relatives of " .. describe(object), function()
            if chance(50) then
                parent = pick(PART_RELATIVES)()
                parent:addChild(object)
                if chance(50) then addToScene(parent) end
            end
            if chance(60) then
                child = pick(PART_RELATIVES)()
                object:addChild(child)
            end
            if chance(40) then
                drawer = pick(PART_RELATIVES)()
                drawer:addChild(pick({object, parent or object}))
            end
        end)
        if chance(40) then
            local other = pick(PART_OWNERS)
            local made_, second = step("  make a holder, " .. other[1], other[2])
            if made_ and type(second) == "userdata" then
                local setters, named = nodeSettersOf(second)
                if #setters > 0 then
                    local setter = (#named > 0 and chance(80)) and pick(named) or pick(setters)
                    local args = {second, object, pick(CONTROL_STATES)}
                    if callTarget(setter, args, 3, "  holder: ") then holder = second end
                end
            end
        end
        local setters, named = nodeSettersOf(object)
        if #setters == 0 then return end
        local offered = {object, object}
        for _, relative in ipairs({parent, child, drawer, holder}) do offered[#offered + 1] = relative end
        for _ = 1, below(3) do
            local setter = (#named > 0 and chance(80)) and pick(named) or pick(setters)
            local args = {object, fittingValue(setter, offered), pick(CONTROL_STATES)}
            callTarget(setter, args, chance(80) and 3 or 2, "  self part: ")
        end
        if chance(50) then
            local i = below(#LAYOUT_CALLS)
            step("  layout call " .. i .. " on " .. describe(object), LAYOUT_CALLS[i], object)
        end
        keepAtMost(partKept, object, PART_KEPT_LIMIT)
    end,
}

---------------------------------------------------------------------------------------------------------
-- Last references: objects held only by their running action, schedule or a dispatcher, then their own methods called.
local LAST_HOLDERS = {
    {"a node running an action", function()
        local node = CCNode:create()
        node:addChild(CCNode:create())
        node:runAction(pick({CCDelayTime:create(5), CCRepeatForever:create(CCRotateBy:create(1, 90))}))
        return node
    end},
    {"a sprite running a sequence with a call", function()
        local sprite = CCSprite:create("hero.png")
        local actions = CCArray:create()
        actions:addObject(CCMoveBy:create(5, ccp(1, 1)))
        actions:addObject(CCCallFuncN:create(function() end))
        sprite:runAction(CCSequence:create(actions))
        return sprite
    end},
    {"a label menu item zooming", function()
        local item = CCMenuItemLabel:create(CCLabelTTF:create("x", "DejaVu Sans", 9))
        item:registerScriptTapHandler(function() end)
        item:selected()
        return item
    end},
    {"a control button zooming, entered", function()
        local button = CCControlButton:create("fz", "DejaVu Sans", 12)
        button:onEnter()
        button:setHighlighted(true)
        return button
    end},
    {"a node with a script update", function()
        local node = CCSprite:create("hero.png")
        node:addChild(CCNode:create())
        node:scheduleUpdateWithPriorityLua(function() end, below(3) - 2)
        return node
    end},
    {"a particle system (scheduled by its init)", function() return CCParticleSystemQuad:create(particleFile()) end},
    {"a slider with a touch handler, entered", function()
        local slider = CCControlSlider:create("hero.png", "hero.png", "hero.png")
        slider:registerScriptTouchHandler(function() return true end, chance(50), below(3) - 2, chance(50))
        slider:onEnter()
        return slider
    end},
    {"a control button with a keypad handler, entered", function()
        local button = CCControlButton:create("fz", "DejaVu Sans", 12)
        button:registerScriptKeypadHandler(function() end)
        button:onEnter()
        button:setKeypadEnabled(true)
        if chance(50) then button:setTouchEnabled(false) end
        return button
    end},
    {"an edit box, entered", function()
        local box = CCEditBox:create(CCSizeMake(60, 20), CCScale9Sprite:create("hero.png"))
        box:onEnter()
        return box
    end},
    {"a node observing a notification", function()
        local node = CCNode:create()
        CCNotificationCenter:sharedNotificationCenter():registerScriptObserver(node, function() end, "lastref")
        return node
    end},
}

-- The methods that stop actions, unschedule, leave a dispatcher or call out.
local LAST_DROPPERS = {"cleanup", "stopAllActions", "stopAction", "stopActionByTag", "unscheduleUpdate",
                       "unscheduleAllSelectors", "scheduleUpdateWithPriorityLua", "setActionManager", "setScheduler",
                       "onEnter", "onExit", "onEnterTransitionDidFinish", "onExitTransitionDidStart",
                       "removeFromParentAndCleanup", "setTouchEnabled", "setTouchMode", "setTouchPriority",
                       "setKeypadEnabled", "setAccelerometerEnabled", "selected", "unselected", "activate",
                       "setHighlighted", "setEnabled", "setSelected", "resetSystem", "stopSystem",
                       "unregisterScriptHandler", "removeAllChildrenWithCleanup"}

-- Kept as boxes only: from the frame after the one they were made in, the engine's hold is the last one.
local lastHeld = {}      -- {box, frame made}
local LAST_HELD_LIMIT = 24

local function lastDropperOf(object)
    local list = {}
    for _, target in ipairs(targetsOf(object)) do
        local name = target.label:match("%.([%w_]+)$")
        for _, dropper in ipairs(LAST_DROPPERS) do
            if name == dropper then list[#list + 1] = target break end
        end
    end
    if #list == 0 then return nil end
    return pick(list)
end

local function callLastHeld(object)
    local target = chance(60) and lastDropperOf(object)
    if not target then return callMethodOf(object, "  last-held: ") end
    local args, n = argumentsAfter(target, object)
    return callTarget(target, args, n, "  last-held: ")
end

do
-- The entries of the list whose frame (at the given field) came before this one: their objects have been
-- through a drain of the autorelease pool since.
local function madeBefore(list, field, frame)
    local ready = {}
    for _, entry in ipairs(list) do
        if entry[field] < frame then ready[#ready + 1] = entry end
    end
    return ready
end

-- Parts whose last holder is their owner: an owner's parts (read through its getters), its children and what
-- its actions hold are kept as boxes only; from the next frame the owner is the last to hold them. Then the
-- owner is re-initialised or given them again through its setters, so that a call that lets go of a holder
-- before it uses its arguments meets an argument with no other holder.
local PART_GETTERS = {"getThumbSprite", "getProgressTimer", "getTitleLabel", "getBackgroundSprite", "getSprite",
                      "getNormalImage", "getSelectedImage", "getDisabledImage", "getLabel", "getContainer",
                      "getMinusSprite", "getPlusSprite", "getMinusLabel", "getPlusLabel", "getBackground",
                      "getProgressSprite", "selectedItem", "getOnSprite", "getOffSprite", "getMaskSprite"}
local partOwners = {}      -- {owner, parts (boxes), frame made, objects given by setters (boxes)}
clearAtFinish[#clearAtFinish + 1] = function() partOwners = {} end
local PART_OWNERS_LIMIT = 12

-- A child as the most derived of the usual node classes, so that a setter typed for one finds it.
local NODE_CASTS = {"CCProgressTimer", "CCScale9Sprite", "CCLabelTTF", "CCLabelBMFont", "CCSprite", "CCMenuItem",
                    "CCControl", "CCLayer", "CCNode"}
local function asNode(object) return firstCast(object, NODE_CASTS) or object end

-- The owner's parts: what its getters hand out, children, and the actions and targets its running actions hold.
local function partsOf(owner)
    local parts = {}
    for _, name in ipairs(PART_GETTERS) do
        if owner[name] then
            local ok, part = pcall(owner[name], owner)
            if ok and type(part) == "userdata" then parts[#parts + 1] = part end
        end
    end
    local children = owner:getChildren()
    for i = 0, (children and children:count() or 0) - 1 do parts[#parts + 1] = asNode(children:objectAtIndex(i)) end
    if chance(50) then
        local inner, target = CCMoveBy:create(5, ccp(1, 1)), CCSprite:create("hero.png")
        owner:runAction(CCSequence:createWithTwoActions(inner, CCTargetedAction:create(target, CCDelayTime:create(1))))
        parts[#parts + 1] = inner
        parts[#parts + 1] = target
    end
    return parts
end

-- A fresh object for an argument the bindings typed: it joins the parts, since the owner keeps it.
local function freshFor(typeName)
    local class = classes[typeName]
    if class then
        local sprite = CCSprite:create("hero.png")
        if isA(sprite, class) then return sprite end
        local label = CCLabelTTF:create("p", "DejaVu Sans", 9)
        if isA(label, class) then return label end
    end
    return valueOfType(typeName)
end

local function callWithParts(entry)
    local owner, parts = entry[1], entry[2]
    local calls = {}
    for _, target in ipairs(targetsOf(owner)) do
        local name = target.label:match("%.([%w_]+)$")
        if name and (name:match("^init") or name:match("^set") or name:match("^add") or name:match("^replace")) then
            calls[#calls + 1] = target
        end
    end
    if #calls == 0 then return end
    -- Mostly inits and the calls the bindings said take an object: those that can meet a part.
    local inits, takers = {}, {}
    for _, call in ipairs(calls) do
        if call.label:match("%.init[%w_]*$") then inits[#inits + 1] = call end
        for index, typeName in pairs(learned[call.label] or {}) do
            if index > 1 and classes[typeName] then takers[#takers + 1] = call break end
        end
    end
    local named = {}
    for _, call in ipairs(takers) do
        if PART_SETTERS[call.label:match("%.([%w_]+)$")] then named[#named + 1] = call end
    end
    local roll = below(100)
    local target = (roll <= 40 and #inits > 0 and pick(inits)) or (roll <= 70 and #named > 0 and pick(named)) or
                   (roll <= 90 and #takers > 0 and pick(takers)) or pick(calls)
    probeOnce(target, owner)
    local types = learned[target.label] or {}
    local args, count = {owner}, 1
    for index in pairs(types) do
        if index > count then count = index end
    end
    local given = entry[4]
    for i = 2, count do
        local class = types[i] and classes[types[i]]
        local fitting, fittingGiven = ofClass(parts, class), ofClass(given, class)
        if #fittingGiven > 0 and chance(60) then
            -- What an earlier setter handed the owner: often held by that setter's member alone.
            args[i] = pick(fittingGiven)
        elseif #fitting > 0 and chance(80) then
            args[i] = pick(fitting)
        elseif class then
            args[i] = freshFor(types[i])
            if type(args[i]) == "userdata" then keepAtMost(given, args[i], 16) end
        else
            args[i] = types[i] and valueOfType(types[i]) or plainValue()
        end
    end
    callTarget(target, args, count, "  last parts: ")
end

local function lastPartsStep()
    local frame = director:getTotalFrames()
    local ready = madeBefore(partOwners, 3, frame)
    if #ready > 0 and chance(70) then
        local entry = pick(ready)
        for _ = 1, below(3) do callWithParts(entry) end
        -- The parts it took are the owner's alone again from the next frame.
        entry[3] = frame
        return
    end
    local kind = pick(PART_OWNERS)
    local ok, owner = step("parts owner: " .. kind[1], function() return addToScene(kind[2]()) end)
    if not ok or type(owner) ~= "userdata" then return end
    local made_, parts = step("  its parts", partsOf, owner)
    if not made_ then return end
    keepAtMost(partOwners, {owner, parts, frame, {}}, PART_OWNERS_LIMIT)
end

Patterns.lastref = {
    run = function(target)
        if chance(35) then return lastPartsStep() end
        local frame = director:getTotalFrames()
        local ready = madeBefore(lastHeld, 2, frame)
        if #ready > 0 and chance(70) then
            local object = pick(ready)[1]
            if chance(25) then
                -- Held a moment by the script, which lets go from the object's own node events.
                step("  last-held " .. describe(object) .. ": retained, released by its node event handler", function()
                    local released = false
                    object:retain()
                    object:registerScriptHandler(function()
                        if not released then
                            released = true
                            object:release()
                        end
                    end)
                    local ok = pcall(callLastHeld, object)
                    if not released then
                        released = true
                        object:release()
                    end
                end)
            else
                callLastHeld(object)
            end
            if chance(10) then
                step("post the observed notification", function()
                    CCNotificationCenter:sharedNotificationCenter():postNotification("lastref")
                end)
            end
            return
        end
        local holder = pick(LAST_HOLDERS)
        local ok, object = step("last holder: " .. holder[1], holder[2])
        if not ok or type(object) ~= "userdata" then return end
        keepAtMost(lastHeld, {object, frame}, LAST_HELD_LIMIT)
    end,
}
end

---------------------------------------------------------------------------------------------------------
-- Long texts: texts of hundreds to thousands of characters (multi-byte and escapes too) at hundreds to
-- thousands of points and hostile sizes, handed to every text setter and text-taking create function; the
-- objects join the scene, so the frames after draw what was laid out.
local LONG_PIECES = {"W", "i", "ab ", " ", "\n", "\xE4\xB8\xAD", "\xC3\xA9", "\xF0\x9F\x98\x80", "\xE2\x80",
                     "\xFF", "#R", "#c00ff00", "#12", "#r", "##", "#"}
local LONG_COUNTS = {100, 300, 800, 1500, 3000}
local LONG_POINTS = {100, 250, 600, 1200, 3000, 4000, 4096, 5000, 65535, 2 ^ 31, -4000, 0, 0.5, 0 / 0,
                     math.huge, -math.huge, 1e30}
local LONG_FONTS = {"DejaVu Sans", "WenQuanYi Micro Hei", "Helvetica", "", "no such font"}
local LONG_DIMENSIONS = {0, 1, 50, 2000, 16384, 100000, -5, 0 / 0, math.huge, 1e30}

-- One text: a piece repeated, or pieces drawn at random.
local function longText()
    local count = pick(LONG_COUNTS)
    if chance(50) then return string.rep(pick(LONG_PIECES), count) end
    local parts = {}
    for i = 1, count do parts[i] = pick(LONG_PIECES) end
    return table.concat(parts)
end
local function longSize() return CCSizeMake(pick(LONG_DIMENSIONS), pick(LONG_DIMENSIONS)) end

-- Makers of the text-taking objects, each from a long text at a hostile size.
local LONG_MAKERS = {
    {"rich text", function(t, p) return CCRichText:create(longSize(), pick(LONG_FONTS), p) end},
    {"rich text with a text", function(t, p)
        local r = CCRichText:create(CCSizeMake(pick({50, 400, 2000}), 20), pick(LONG_FONTS), p)
        r:setText(t)
        return r
    end},
    {"label", function(t, p) return CCLabelTTF:create(t, pick(LONG_FONTS), p) end},
    {"label in a box", function(t, p)
        return CCLabelTTF:create(t, pick(LONG_FONTS), p, longSize(), below(3) - 1, below(3) - 1)
    end},
    {"text field", function(t, p) return CCTextFieldTTF:textFieldWithPlaceHolder(t, pick(LONG_FONTS), p) end},
    {"text field in a box", function(t, p)
        return CCTextFieldTTF:textFieldWithPlaceHolder(t, longSize(), below(3) - 1, pick(LONG_FONTS), p)
    end},
    {"control button", function(t, p) return CCControlButton:create(t, pick(LONG_FONTS), p) end},
    {"edit box", function(t, p)
        local box = CCEditBox:create(CCSizeMake(below(400), below(60)), CCScale9Sprite:create("hero.png"))
        box:setFont(pick(LONG_FONTS), p)
        box:setText(t)
        return box
    end},
    {"font menu item", function(t, p)
        CCMenuItemFont:setFontSize(p)
        local item = CCMenuItemFont:create(t)
        CCMenuItemFont:setFontSize(32)
        return item
    end},
    {"bitmap-font label", function(t, p) return CCLabelBMFont:create(t, fontFile(), p) end},
}

-- Setters given another long text or a hostile size, by the method each calls; an object gets those it has.
local LONG_SETTERS = {
    {"setString", function(o, t, p) o:setString(t) end},
    {"setText", function(o, t, p) o:setText(t) end},
    {"setFontSize", function(o, t, p) o:setFontSize(p) end},
    {"setDimensions", function(o, t, p) o:setDimensions(longSize()) end},
    {"setFontName", function(o, t, p) o:setFontName(pick(LONG_FONTS)) end},
    {"setPlaceHolder", function(o, t, p) o:setPlaceHolder(t) end},
    {"setFont", function(o, t, p) o:setFont(pick(LONG_FONTS), p) end},
    {"setFontSizeObj", function(o, t, p) o:setFontSizeObj(p) end},
    {"setTitleForState", function(o, t, p) o:setTitleForState(CCString:create(t), 1) end},
    {"setTitleTTFSizeForState", function(o, t, p) o:setTitleTTFSizeForState(p, 1) end},
    {"setWidth", function(o, t, p) o:setWidth(p) end},
    {"initWithString", function(o, t, p) o:initWithString(t, pick(LONG_FONTS), p) end},
}

Patterns.longtext = {
    run = function(target)
        local maker = pick(LONG_MAKERS)
        local text, points = longText(), pick(LONG_POINTS)
        local ok, object = step("make a " .. maker[1] .. " of " .. #text .. " bytes at " .. describe(points),
                                function() return addToScene(maker[2](text, points)) end)
        if not ok or type(object) ~= "userdata" then return end
        local setters = {}
        for _, setter in ipairs(LONG_SETTERS) do
            if object[setter[1]] then setters[#setters + 1] = setter end
        end
        for _ = 1, #setters > 0 and below(3) or 0 do
            local setter = pick(setters)
            local t, p = longText(), pick(LONG_POINTS)
            step("  " .. setter[1] .. " (" .. #t .. " bytes, " .. describe(p) .. ") on " .. describe(object),
                 setter[2], object, t, p)
        end
        if chance(30) then step("  content size of " .. describe(object), function()
            return object:getContentSize()
        end) end
    end,
}

---------------------------------------------------------------------------------------------------------
-- Extremes: content scales and frame sizes at their extremes, then a transition of every kind (nested ones
-- too) run at them for a few frames before the old values come back.
local TRANSITIONS = {}
for _, name in ipairs(classNames) do
    if name:find("^CCTransition") and rawget(classes[name], "create") then TRANSITIONS[#TRANSITIONS + 1] = name end
end

local EXTREME_SCALES = {32, 65535, 1e9, 2 ^ 31, math.huge, -math.huge, 0 / 0, 0, -1, -32, 1e-30, 2, 3}
-- Scales whose window sides come near the largest texture a driver here offers (16384 pixels): within what
-- one texture takes, gigabytes in all. Legal scales that make windows of tens of megapixels are left out on
-- purpose: they work, slowly, and would only slow the run.
local firstWindowSide = nil
local function nearTextureScale()
    if not firstWindowSide then
        local size = director:getWinSize()
        firstWindowSide = math.max(size.width, size.height, 1)
    end
    local side = firstWindowSide
    return 16384 / side * pick({0.9, 0.99, 1, 1.01})
end
local EXTREME_FRAMES = {
    {20480, 30720}, {100000, 1}, {1, 100000}, {9000, 9000}, {16384, 16384}, {16385, 1}, {2 ^ 31, 2 ^ 31},
    {math.huge, 10}, {0 / 0, 480}, {0, 0}, {-640, -960}, {1, 1}, {640, 960}, {320, 480},
}
local restoreAt = nil   -- frames left before the scale and frame size are put back
local transitionMade = false   -- the transition of this extreme was started
local savedFrame = nil

local function restoreExtremes()
    director:setContentScaleFactor(1)
    local view = director:getOpenGLView()
    if view and savedFrame then view:setFrameSize(savedFrame[1], savedFrame[2]) end
end

-- The progress transitions snapshot the whole window: drawn half the time.
local PROGRESS_TRANSITIONS = {}
for _, name in ipairs(TRANSITIONS) do
    if name:find("^CCTransitionProgress") then PROGRESS_TRANSITIONS[#PROGRESS_TRANSITIONS + 1] = name end
end

local function makeTransition(duration, incoming)
    local class = classes[pick(chance(50) and PROGRESS_TRANSITIONS or TRANSITIONS)]
    local extra = pick({nil, 0, 1, true, false, ccc3(9, 9, 9), below(5) - 1})
    local ok, made_ = pcall(class.create, class, duration, incoming, extra)
    if ok and made_ then return made_ end
    return class:create(duration, incoming)
end

Patterns.extremes = {
    run = function(target)
        local view = director:getOpenGLView()
        if view and not savedFrame then
            local size = view:getFrameSize()
            savedFrame = {size.width, size.height}
        end
        if not restoreAt then
            -- One extreme at a time, kept for the frames of a few transitions.
            if chance(50) then
                local factor = chance(50) and nearTextureScale() or pick(EXTREME_SCALES)
                step("content scale " .. describe(factor), function() director:setContentScaleFactor(factor) end)
            elseif view then
                local size = pick(EXTREME_FRAMES)
                step("frame size " .. describe(size[1]) .. " x " .. describe(size[2]),
                     function() view:setFrameSize(size[1], size[2]) end)
            end
            restoreAt = 8
            transitionMade = false
        end
        -- One transition an extreme, none while it still runs: each would take the running one as its
        -- outgoing scene, a chain one longer every frame (the script's doing, not the extreme's). Plain calls
        -- meanwhile.
        if transitionMade then
            local args, n = Patterns.plain.call(target)
            callTarget(target, args, n, "  ")
            return
        end
        transitionMade = true
        local duration = pick({0, 0.02, 0.05})
        step("a transition at the extremes", function()
            local incoming = CCScene:create()
            if chance(30) then incoming = makeTransition(duration, CCScene:create()) end
            local transition = makeTransition(duration, incoming)
            director:replaceScene(transition)
        end)
    end,
}

---------------------------------------------------------------------------------------------------------
-- Numbers: NaN, infinities, huge and negative powers of two and -0, now and then an ordinary value, given
-- to every setter and create function that takes a size, position, scale, padding, font size, tile
-- coordinate, item size, count or time, on a node of every kind the bindings register (and written into the
-- map, particle and sprite-sheet files some are made from); then the node's layout, query and draw calls, and
-- frames. Eased actions of every kind run at hostile times, drawing primitives, capacities and schedules get
-- them too. Sizes of the view, the design resolution and the content scale are set as well and put back a
-- few frames later. The setters are listed by method with the shape of their arguments: an object gets those
-- it has.
local NEG_ZERO = -(tonumber("0"))   -- computed: a literal -0 can fold into the constant 0
local NUMBER_EXTREMES = {0 / 0, math.huge, -math.huge, 1e30, -1e30, 2 ^ 31, 2 ^ 32, 2 ^ 53, -(2 ^ 53), NEG_ZERO}
local NUMBER_ORDINARY = {0, 1, 2, 3, 16, 0.5, 100}
-- A number written as Lua that makes it again, so that a logged step is its own reproducer.
local function numberText(value)
    if value ~= value then return "0/0" end
    if value == math.huge then return "math.huge" end
    if value == -math.huge then return "-math.huge" end
    if value == 0 and 1 / value < 0 then return "-0" end
    for _, power in ipairs({31, 32, 53}) do
        if value == 2 ^ power then return "2^" .. power end
        if value == -(2 ^ power) then return "-2^" .. power end
    end
    return string.format("%.17g", value)
end
local function drawNumber()
    if chance(15) then return pick(NUMBER_ORDINARY) end
    return pick(NUMBER_EXTREMES)
end
-- Numbers drawn ahead for a step that makes several calls: its log line shows them, in the order taken.
local numberQueue = nil
local function number()
    if numberQueue and numberQueue.at < #numberQueue.values then
        numberQueue.at = numberQueue.at + 1
        return numberQueue.values[numberQueue.at]
    end
    return drawNumber()
end
local function numberStep(text, fn, draw)
    local values, shown = {}, {}
    for i = 1, 12 do
        values[i] = (draw or drawNumber)()
        shown[i] = numberText(values[i])
    end
    numberQueue = {values = values, at = 0}
    local ok, result = step(text .. " [numbers in order: " .. table.concat(shown, ", ") .. "]", fn)
    numberQueue = nil
    return ok, result
end
-- Tile coordinates: mostly within or at the edge of a 30 x 8 map, the rest extreme.
local function tileNumber()
    if chance(40) then return pick({0, 1, 7, 8, 29, 30, -1, 0.5, 29.9, -0.5}) end
    return number()
end
-- Grid sizes of the eased grid actions: mostly small, so that their frames run, else extreme.
local function gridSize()
    if chance(70) then return CCSizeMake(below(8), below(8)) end
    return CCSizeMake(number(), chance(50) and number() or below(8))
end
local arrayNumbers = setmetatable({}, {__mode = "k"})   -- array -> the numbers its integers were made of
local function numberArray()
    local array, values = CCArray:create(), {}
    for i = 1, below(3) do
        values[i] = number()
        array:addObject(CCInteger:create(values[i]))
    end
    arrayNumbers[array] = values
    return array
end

local SHAPES = {
    n = function() return {number()} end,
    nn = function() return {number(), number()} end,
    nnnn = function() return {number(), number(), number(), number()} end,
    nnpolicy = function() return {number(), number(), pick({0, 1, 2, 3, 4, 5, number()})} end,
    size = function() return {CCSizeMake(number(), number())} end,
    point = function() return {ccp(number(), number())} end,
    rect = function() return {CCRectMake(number(), number(), number(), number())} end,
    nflag = function() return {number(), chance(50)} end,
    nstate = function() return {number(), pick(CONTROL_STATES)} end,
    fontn = function() return {"DejaVu Sans", number()} end,
    pointn = function() return {ccp(number(), number()), number()} end,
    tile = function() return {ccp(tileNumber(), tileNumber())} end,
    gidtile = function() return {pick({0, 1, 2, 3, number()}), ccp(tileNumber(), tileNumber())} end,
    gidtileflags = function()
        return {below(4) - 1, ccp(tileNumber(), tileNumber()), pick({0, 2 ^ 31, 2 ^ 30, number()})}
    end,
    colourtile = function() return {ccc3(1, 2, 3), ccp(tileNumber(), tileNumber())} end,
    array = function() return {numberArray()} end,
    rectsize = function()
        return {CCRectMake(number(), number(), number(), number()), chance(50), CCSizeMake(number(), number())}
    end,
    gridpoint = function() return {ccp(tileNumber(), tileNumber())} end,
    gridsize = function() return {CCSizeMake(tileNumber(), tileNumber())} end,
    gridvertex = function() return {ccp(tileNumber(), tileNumber()), vertex3(number(), number(), number())} end,
    gridquad = function() return {ccp(tileNumber(), tileNumber()), ccQuad3:new_local()} end,
    gridpointn = function() return {ccp(tileNumber(), tileNumber()), number()} end,
}

local NUMBER_SETTERS = {
    -- sizes
    {"setContentSize", "size"}, {"setPreferredSize", "size"}, {"setDimensions", "size"}, {"setViewSize", "size"},
    {"changeWidth", "n"}, {"changeHeight", "n"}, {"changeWidthAndHeight", "nn"}, {"setLayerSize", "size"},
    {"setMapTileSize", "size"}, {"setMapSize", "size"}, {"setTileSize", "size"}, {"setWidth", "n"},
    {"setCapInsets", "rect"}, {"setInsetLeft", "n"}, {"setInsetTop", "n"}, {"setInsetRight", "n"},
    {"setInsetBottom", "n"}, {"setTextureRect", "rect"}, {"setTextureRect", "rectsize"}, {"setMargins", "nn"},
    -- positions, offsets and anchor points
    {"setPosition", "nn"}, {"setPosition", "point"}, {"setPositionX", "n"}, {"setPositionY", "n"},
    {"setAnchorPoint", "point"}, {"setContentOffset", "point"}, {"setContentOffsetInDuration", "pointn"},
    {"setLabelAnchorPoint", "point"}, {"setVector", "point"}, {"setMidpoint", "point"},
    {"setBarChangeRate", "point"}, {"setSourcePosition", "point"}, {"setPosVar", "point"}, {"setGravity", "point"},
    {"setVertexZ", "n"}, {"setRotation", "n"}, {"setSkewX", "n"}, {"setSkewY", "n"},
    -- scales
    {"setScale", "n"}, {"setScaleX", "n"}, {"setScaleY", "n"}, {"setZoomScale", "n"}, {"setZoomScale", "nflag"},
    {"setZoomScaleInDuration", "nn"},
    -- paddings
    {"alignItemsVerticallyWithPadding", "n"}, {"alignItemsHorizontallyWithPadding", "n"},
    {"alignItemsInColumnsWithArray", "array"}, {"alignItemsInRowsWithArray", "array"},
    -- font sizes
    {"setFontSize", "n"}, {"setFontSizeObj", "n"}, {"setTitleTTFSizeForState", "nstate"}, {"setFont", "fontn"},
    {"setPlaceholderFont", "fontn"}, {"setPlaceholderFontSize", "n"},
    -- counts, capacities, indices and values
    {"setTotalParticles", "n"}, {"setQuadsToDraw", "n"}, {"setSelectedIndex", "n"}, {"setMaxLength", "n"},
    {"setEmissionRate", "n"}, {"setDuration", "n"}, {"setLife", "n"}, {"setStartSize", "n"}, {"setEndSize", "n"},
    {"setStartSizeVar", "n"}, {"setStartSpin", "n"}, {"setSpeed", "n"}, {"setAngle", "n"}, {"setStartRadius", "n"},
    {"switchTo", "n"}, {"setPercentage", "n"}, {"setValue", "n"}, {"setMinimumValue", "n"},
    {"setMaximumValue", "n"}, {"setTag", "n"}, {"setOrderOfArrival", "n"}, {"setOpacity", "n"},
    {"setTouchPriority", "n"}, {"setHandlerPriority", "n"}, {"setLayerOrientation", "n"},
    {"setMapOrientation", "n"}, {"setTiles", "n"}, {"setShaderParam", "nnnn"}, {"setMaxS", "n"}, {"setMaxT", "n"},
    {"drawAtPoint", "point"}, {"drawInRect", "rect"},
    -- controls, render textures and enums given as numbers
    {"setStepValue", "n"}, {"setValueWithSendingEvent", "nflag"}, {"setMinimumAllowedValue", "n"},
    {"setMaximumAllowedValue", "n"}, {"potentiometerBegan", "point"}, {"potentiometerMoved", "point"},
    {"setPreviousLocation", "point"}, {"updateLayoutUsingTouchLocation", "point"}, {"update", "n"},
    {"clear", "nnnn"}, {"clearDepth", "n"}, {"clearStencil", "n"}, {"setHorizontalAlignment", "n"},
    {"setVerticalAlignment", "n"}, {"setAlignment", "n"}, {"setType", "n"}, {"setDirection", "n"},
    {"setInputMode", "n"}, {"setReturnType", "n"}, {"setEmitterMode", "n"},
    -- tile coordinates
    {"tileAt", "tile"}, {"tileGIDAt", "tile"}, {"setTileGID", "gidtile"}, {"setTileGID", "gidtileflags"},
    {"removeTileAt", "tile"}, {"positionAt", "tile"}, {"setTile", "colourtile"},
}

-- Layout, query and draw calls, each after the setters.
local NUMBER_QUERIES = {
    {"visit"}, {"draw"}, {"boundingBox"}, {"getContentSize"}, {"getPreferredSize"}, {"needsLayout"},
    {"alignItemsVertically"}, {"alignItemsHorizontally"}, {"sortAllChildren"}, {"updateAtlasValues"},
    {"updateInset"}, {"minContainerOffset"}, {"maxContainerOffset"}, {"getTextWidth"}, {"setupTiles"},
    {"nodeToWorldTransform"}, {"worldToNodeTransform"}, {"getAnchorPointInPoints"}, {"getZoomScale"},
    {"getContentOffset"}, {"getDimensions"}, {"getFontSize"}, {"getQuadsToDraw"}, {"getParticleCount"},
    {"resetSystem"}, {"reset"}, {"getLayerSize"}, {"getMapSize"}, {"getViewSize"}, {"getCapInsets"},
    {"convertToNodeSpace", "point"}, {"convertToWorldSpace", "point"}, {"convertToNodeSpaceAR", "point"},
    {"convertToWorldSpaceAR", "point"}, {"tileAt", "tile"}, {"tileGIDAt", "tile"}, {"positionAt", "tile"},
}

-- A map of the given orientation ("orthogonal", "isometric" or "hexagonal"), from the game's own map.
local mapText = nil
local function mapOf(orientation)
    if orientation == "orthogonal" then return CCTMXTiledMap:create("meadow.tmx") end
    if not mapText then
        local file = io.open(fileUtils:fullPathForFilename("meadow.tmx"), "rb")
        mapText = file and file:read("*a") or ""
        if file then file:close() end
    end
    local folder = fileUtils:fullPathForFilename("meadow.tmx"):match("^(.*/)") or ""
    local text = mapText:gsub('orientation="orthogonal"', 'orientation="' .. orientation .. '"')
    return CCTMXTiledMap:createWithXML(text, folder)
end
-- The game's map with its sizes written as hostile numbers (the map file as a script may build it).
local MAP_NUMBERS = {"nan", "inf", "-inf", "1e30", "-1e30", "2147483648", "4294967296", "9007199254740992", "-0",
                     "-1", "0", "32", "0.5"}
local function mapWithNumbers()
    mapOf("isometric")   -- reads the map text once
    local attribute = pick({"width", "height", "tilewidth", "tileheight"})
    local value = " " .. attribute .. '="' .. pick(MAP_NUMBERS) .. '"'
    local text = mapText:gsub(" " .. attribute .. '="[^"]*"', value, below(3))
    local folder = fileUtils:fullPathForFilename("meadow.tmx"):match("^(.*/)") or ""
    return CCTMXTiledMap:createWithXML(text, folder)
end
-- A layer made by hand from the map's info, its sizes set to hostile numbers first.
local function layerOfInfo(n)
    local info = CCTMXMapInfo:formatWithTMXFile("meadow.tmx")
    info:setTileSize(CCSizeMake(n(), n()))
    if chance(50) then info:setMapSize(CCSizeMake(n(), n())) end
    local tileset = tolua.cast(info:getTilesets():objectAtIndex(0), "CCTMXTilesetInfo")
    local layer = tolua.cast(info:getLayers():objectAtIndex(0), "CCTMXLayerInfo")
    return CCTMXLayer:create(tileset, layer, info)
end
local function mapLayer()
    local map = mapOf(pick({"orthogonal", "isometric", "hexagonal"}))
    return map and map:layerNamed("Ground"), map
end
-- A 4 x 4 map of 24-bit tiles for the tile-map atlas.
local function tgaMap()
    local header = string.char(0, 0, 2, 0, 0, 0, 0, 0, 0, 0, 0, 0, 4, 0, 4, 0, 24, 0)
    return resource("fuzz_map.tga", header .. string.rep(string.char(1, 0, 0), 16))
end
-- Files a game ships or writes, their numbers hostile: written afresh under a new name each time, since the
-- caches keep what a name gave once.
local numbersFiles = 0
local function fileNumber(value)
    if value ~= value then return "nan" end
    if value == math.huge then return "inf" end
    if value == -math.huge then return "-inf" end
    return string.format("%.17g", value)
end
local function numbersFile(extension, text)
    numbersFiles = numbersFiles + 1
    local path = fileUtils:getWritablePath() .. "fuzz_numbers_" .. numbersFiles .. extension
    local file = assert(io.open(path, "wb"))
    file:write(text)
    file:close()
    return path, numbersFiles
end
local PARTICLE_REALS = {"duration", "angle", "angleVariance", "particleLifespan", "particleLifespanVariance",
                        "startParticleSize", "startParticleSizeVariance", "finishParticleSize", "speed",
                        "speedVariance", "gravityx", "gravityy", "radialAcceleration", "tangentialAcceleration",
                        "maxRadius", "minRadius", "rotatePerSecond", "rotationStart", "rotationEnd",
                        "sourcePositionx", "sourcePositionVariancex", "startColorRed", "startColorAlpha"}
local function particleOfNumbers(n)
    local entries = {"<key>maxParticles</key><real>" .. pick({"40", "1", fileNumber(n())}) .. "</real>",
                     "<key>emitterType</key><real>" .. pick({"0", "1", fileNumber(n())}) .. "</real>",
                     "<key>blendFuncSource</key><real>" .. pick({"770", fileNumber(n())}) .. "</real>",
                     "<key>blendFuncDestination</key><real>" .. pick({"1", fileNumber(n())}) .. "</real>",
                     "<key>textureFileName</key><string>hero.png</string>"}
    for _, key in ipairs(PARTICLE_REALS) do
        entries[#entries + 1] = "<key>" .. key .. "</key><real>" .. (chance(50) and fileNumber(n()) or "1") .. "</real>"
    end
    local path = numbersFile(".plist", '<?xml version="1.0" encoding="UTF-8"?>\n<plist version="1.0"><dict>' ..
                                       table.concat(entries) .. "</dict></plist>\n")
    return CCParticleSystemQuad:create(path)
end
local function spriteOfSheetNumbers(n)
    local function pair() return "{" .. fileNumber(n()) .. "," .. fileNumber(n()) .. "}" end
    local rect = chance(50) and "{{0,0},{8,8}}" or ("{" .. pair() .. "," .. pair() .. "}")
    local frame = "<key>frame</key><string>" .. rect .. "</string><key>offset</key><string>" ..
                  (chance(50) and "{0,0}" or pair()) .. "</string><key>sourceSize</key><string>" ..
                  (chance(50) and "{8,8}" or pair()) .. "</string><key>rotated</key>" ..
                  (chance(50) and "<true/>" or "<false/>")
    local path, index = numbersFile(".plist", '<?xml version="1.0" encoding="UTF-8"?>\n<plist version="1.0">' ..
        "<dict><key>frames</key><dict><key>numbers" .. (numbersFiles + 1) .. "</key><dict>" .. frame .. "</dict></dict>" ..
        "<key>metadata</key><dict><key>format</key><integer>2</integer></dict></dict></plist>\n")
    local cache = CCSpriteFrameCache:sharedSpriteFrameCache()
    cache:addSpriteFramesWithFile(path, "hero.png")
    local sprite = CCSprite:createWithSpriteFrameName("numbers" .. index)
    cache:removeSpriteFramesFromFile(path)
    return sprite
end
local function someSprite() return CCSprite:create("hero.png") end
local function someScale9() return CCScale9Sprite:create("hero.png") end

-- One node of every kind, in a state a game reaches; n gives the numbers of its create function (hostile
-- or ordinary, as the run draws).
local NUMBER_NODES = {
    {"CCNode", function(n) return CCNode:create() end},
    {"CCSprite", function(n) return someSprite() end},
    {"CCSprite of a rect", function(n) return CCSprite:create("hero.png", CCRectMake(n(), n(), n(), n())) end},
    {"CCSpriteBatchNode", function(n)
        local b = CCSpriteBatchNode:create("hero.png", n())
        b:addChild(CCSprite:createWithTexture(b:getTexture()))
        return b
    end},
    {"CCLabelTTF", function(n) return CCLabelTTF:create("numbers", "DejaVu Sans", n()) end},
    {"CCLabelTTF in a box", function(n)
        return CCLabelTTF:create("num bers", "DejaVu Sans", n(), CCSizeMake(n(), n()), below(3) - 1, below(3) - 1)
    end},
    {"CCLabelBMFont", function(n) return CCLabelBMFont:create("ABAB", fontFile(), n()) end},
    {"CCLabelBMFont with an offset", function(n)
        return CCLabelBMFont:create("AB\nBA", fontFile(), n(), below(3) - 1, ccp(n(), n()))
    end},
    {"CCLabelAtlas", function(n) return CCLabelAtlas:create("0123", "hero.png", n(), n(), 48) end},
    {"CCAtlasNode", function(n) return CCAtlasNode:create("hero.png", n(), n(), n()) end},
    {"CCTileMapAtlas", function(n) return CCTileMapAtlas:create("hero.png", tgaMap(), n(), n()) end},
    {"CCTMXTiledMap", function(n) local _, map = mapLayer() return map end},
    {"CCTMXLayer", function(n) return (mapLayer()) end},
    {"CCTMXTiledMap of hostile sizes", function(n) return mapWithNumbers() end},
    {"CCTMXLayer of a map info", function(n) return layerOfInfo(n) end},
    {"CCMenu with items", function(n)
        local menu = CCMenu:create()
        for _ = 1, below(4) do
            menu:addChild(pick({
                function() return CCMenuItemLabel:create(CCLabelTTF:create("m", "DejaVu Sans", 9)) end,
                function() return CCMenuItemFont:create("f") end,
                function() return CCMenuItemSprite:create(someSprite(), someSprite()) end,
                function() return CCMenuItemImage:create("hero.png", "hero.png") end,
                function() return CCMenuItemAtlasFont:create("12", "hero.png", n(), n(), 48) end,
                function() return CCMenuItemToggle:create(CCMenuItemFont:create("t")) end,
            })())
        end
        return menu
    end},
    {"CCMenuItemFont at a font size", function(n)
        CCMenuItemFont:setFontSize(n())
        local ok, item = pcall(CCMenuItemFont.create, CCMenuItemFont, "size")
        CCMenuItemFont:setFontSize(32)
        if not ok then error(item) end
        return item
    end},
    {"CCMenuItemLabel", function(n) return CCMenuItemLabel:create(CCLabelTTF:create("l", "DejaVu Sans", n())) end},
    {"CCMenuItemAtlasFont", function(n) return CCMenuItemAtlasFont:create("12", "hero.png", n(), n(), 48) end},
    {"CCMenuItemFont", function(n) return CCMenuItemFont:create("f") end},
    {"CCMenuItemSprite", function(n) return CCMenuItemSprite:create(someSprite(), someSprite(), someSprite()) end},
    {"CCMenuItemImage", function(n) return CCMenuItemImage:create("hero.png", "hero.png", "hero.png") end},
    {"CCMenuItemToggle", function(n)
        local t = CCMenuItemToggle:create(CCMenuItemFont:create("a"))
        t:addSubItem(CCMenuItemFont:create("b"))
        return t
    end},
    {"CCControlButton", function(n) return CCControlButton:create("button", "DejaVu Sans", n()) end},
    {"CCControlSlider", function(n) return CCControlSlider:create("hero.png", "hero.png", "hero.png") end},
    {"CCControlStepper", function(n) return CCControlStepper:create(someSprite(), someSprite()) end},
    {"CCControlSwitch", function(n)
        return CCControlSwitch:create(someSprite(), someSprite(), someSprite(), someSprite())
    end},
    {"CCControlPotentiometer", function(n)
        return CCControlPotentiometer:create("hero.png", "hero.png", "hero.png")
    end},
    {"CCControlColourPicker", function(n) return CCControlColourPicker:create() end},
    {"CCScale9Sprite", function(n)
        return CCScale9Sprite:create("hero.png", CCRectMake(0, 0, 16, 8), CCRectMake(n(), n(), n(), n()))
    end},
    {"CCScrollView", function(n) return CCScrollView:create(CCSizeMake(n(), n()), CCLayer:create()) end},
    {"CCEditBox", function(n) return CCEditBox:create(CCSizeMake(n(), n()), someScale9()) end},
    {"CCRichText", function(n)
        local r = CCRichText:create(CCSizeMake(n(), n()), "DejaVu Sans", n())
        r:setText("rich #c00ff00text#R and more")
        return r
    end},
    {"CCTextFieldTTF", function(n)
        return CCTextFieldTTF:textFieldWithPlaceHolder("field", CCSizeMake(n(), n()), 1, "DejaVu Sans", n())
    end},
    {"CCParticleSystemQuad", function(n) return CCParticleSystemQuad:create(particleFile()) end},
    {"CCParticleSystem", function(n) return CCParticleSystem:create(particleFile()) end},
    {"CCParticleSystemQuad of a file of numbers", particleOfNumbers},
    {"CCSprite of a sheet of numbers", spriteOfSheetNumbers},
    {"a particle system of a kind", function(n)
        local kinds = {"CCParticleFire", "CCParticleFireworks", "CCParticleSun", "CCParticleGalaxy",
                       "CCParticleFlower", "CCParticleMeteor", "CCParticleSpiral", "CCParticleExplosion",
                       "CCParticleSmoke", "CCParticleSnow", "CCParticleRain"}
        return classes[pick(kinds)]:create()
    end},
    {"CCParticleBatchNode", function(n)
        local b = CCParticleBatchNode:create("hero.png", n())
        b:addChild(CCParticleSystemQuad:create(particleFile()))
        return b
    end},
    {"CCProgressTimer", function(n)
        local p = CCProgressTimer:create(someSprite())
        p:setType(below(2) - 1)
        return p
    end},
    {"CCMotionStreak", function(n) return CCMotionStreak:create(n(), n(), n(), ccc3(1, 2, 3), "hero.png") end},
    {"CCRenderTexture", function(n) return CCRenderTexture:create(n(), n()) end},
    {"CCSprite of a text image", function(n)
        local image = CCImage:new_local()
        image:initWithString("text\nimage", n(), n(), pick({51, 17, 33, 49, 18, 34, 50, 19, 35}), "DejaVu Sans", n())
        local texture = CCTextureCache:sharedTextureCache():addUIImage(image, "fuzz_numbers_" .. below(4))
        return CCSprite:createWithTexture(texture)
    end},
    {"CCLayer", function(n) return CCLayer:create() end},
    {"CCLayerColor", function(n) return CCLayerColor:create(ccc4(1, 2, 3, 4), n(), n()) end},
    {"CCLayerGradient", function(n)
        return CCLayerGradient:create(ccc4(1, 2, 3, 4), ccc4(5, 6, 7, 8), ccp(n(), n()))
    end},
    {"CCLayerMultiplex", function(n) return CCLayerMultiplex:createWithLayer(CCLayer:create()) end},
    {"CCParallaxNode", function(n)
        local p = CCParallaxNode:create()
        p:addChild(someSprite(), 1, ccp(n(), n()), ccp(n(), n()))
        return p
    end},
    {"a node with a grid", function(n)
        local node = someSprite()
        node:runAction(CCWaves3D:create(1, CCSizeMake(below(4), below(4)), 2, 5))
        return node
    end},
}
-- Node classes with a create function of no arguments that the list above leaves out.
do
    local listed = {}
    for _, maker in ipairs(NUMBER_NODES) do listed[maker[1]] = true end
    for _, name in ipairs(classNames) do
        if not listed[name] and isNodeClassName(name) and not name:find("^CCTransition")
           and rawget(classes[name], "create") then
            NUMBER_NODES[#NUMBER_NODES + 1] = {name, function(n) return classes[name]:create() end}
        end
    end
end

local function ordinaryNumber() return pick(NUMBER_ORDINARY) end
-- Eased actions around grid actions and actions of other kinds, at hostile times, run on a node.
local NUMBER_EASES = {"CCEaseElasticIn", "CCEaseElasticOut", "CCEaseElasticInOut", "CCEaseBackIn", "CCEaseBackOut",
                      "CCEaseBackInOut", "CCEaseBounceIn", "CCEaseBounceOut", "CCEaseBounceInOut", "CCEaseIn",
                      "CCEaseOut", "CCEaseInOut", "CCEaseExponentialIn", "CCEaseExponentialInOut", "CCEaseSineInOut"}
local NUMBER_ACTIONS = {
    {"CCTurnOffTiles", function(d) return CCTurnOffTiles:create(d, gridSize()) end},
    {"CCShuffleTiles", function(d) return CCShuffleTiles:create(d, gridSize(), number()) end},
    {"CCFadeOutTRTiles", function(d) return CCFadeOutTRTiles:create(d, gridSize()) end},
    {"CCFadeOutBLTiles", function(d) return CCFadeOutBLTiles:create(d, gridSize()) end},
    {"CCFadeOutUpTiles", function(d) return CCFadeOutUpTiles:create(d, gridSize()) end},
    {"CCFadeOutDownTiles", function(d) return CCFadeOutDownTiles:create(d, gridSize()) end},
    {"CCShakyTiles3D", function(d) return CCShakyTiles3D:create(d, gridSize(), number(), chance(50)) end},
    {"CCShatteredTiles3D", function(d) return CCShatteredTiles3D:create(d, gridSize(), number(), chance(50)) end},
    {"CCWavesTiles3D", function(d) return CCWavesTiles3D:create(d, gridSize(), number(), number()) end},
    {"CCJumpTiles3D", function(d) return CCJumpTiles3D:create(d, gridSize(), number(), number()) end},
    {"CCSplitRows", function(d) return CCSplitRows:create(d, number()) end},
    {"CCSplitCols", function(d) return CCSplitCols:create(d, number()) end},
    {"CCWaves", function(d) return CCWaves:create(d, gridSize(), number(), number(), chance(50), chance(50)) end},
    {"CCWaves3D", function(d) return CCWaves3D:create(d, gridSize(), number(), number()) end},
    {"CCLiquid", function(d) return CCLiquid:create(d, gridSize(), number(), number()) end},
    {"CCRipple3D", function(d)
        return CCRipple3D:create(d, gridSize(), ccp(number(), number()), number(), number(), number())
    end},
    {"CCTwirl", function(d) return CCTwirl:create(d, gridSize(), ccp(number(), number()), number(), number()) end},
    {"CCLens3D", function(d) return CCLens3D:create(d, gridSize(), ccp(number(), number()), number()) end},
    {"CCShaky3D", function(d) return CCShaky3D:create(d, gridSize(), number(), chance(50)) end},
    {"CCPageTurn3D", function(d) return CCPageTurn3D:create(d, gridSize()) end},
    {"CCFlipX3D", function(d) return CCFlipX3D:create(d) end},
    {"CCAnimate", function(d)
        local frames = CCArray:create()
        frames:addObject(CCSpriteFrame:create("hero.png", CCRectMake(0, 0, 8, 8)))
        frames:addObject(CCSpriteFrame:create("hero.png", CCRectMake(8, 0, 8, 8)))
        return CCAnimate:create(CCAnimation:createWithSpriteFrames(frames, d))
    end},
    {"CCBlink", function(d) return CCBlink:create(d, number()) end},
    {"CCTintTo", function(d) return CCTintTo:create(d, 1, 2, 3) end},
    {"CCTintBy", function(d) return CCTintBy:create(d, number(), number(), number()) end},
    {"CCProgressTo", function(d) return CCProgressTo:create(d, number()) end},
    {"CCProgressFromTo", function(d) return CCProgressFromTo:create(d, number(), number()) end},
    {"CCFadeTo", function(d) return CCFadeTo:create(d, number()) end},
    {"CCJumpBy", function(d) return CCJumpBy:create(d, ccp(number(), number()), number(), number()) end},
    {"CCMoveTo", function(d) return CCMoveTo:create(d, ccp(number(), number())) end},
    {"CCScaleTo", function(d) return CCScaleTo:create(d, number()) end},
    {"CCRotateBy", function(d) return CCRotateBy:create(d, number()) end},
    {"CCSkewBy", function(d) return CCSkewBy:create(d, number(), number()) end},
    {"CCOrbitCamera", function(d)
        return CCOrbitCamera:create(d, number(), number(), number(), number(), number(), number())
    end},
    {"CCCardinalSplineBy", function(d)
        local points = CCPointArray:create(4)
        for _ = 1, 1 + below(3) do points:addControlPoint(ccp(number(), number())) end
        return CCCardinalSplineBy:create(d, points, number())
    end},
    {"CCCatmullRomTo", function(d)
        local points = CCPointArray:create(4)
        for _ = 1, 1 + below(3) do points:addControlPoint(ccp(number(), number())) end
        return CCCatmullRomTo:create(d, points)
    end},
    {"CCRepeat", function(d) return CCRepeat:create(CCMoveBy:create(d, ccp(number(), number())), number()) end},
    {"CCAccelDeccelAmplitude", function(d)
        return CCAccelDeccelAmplitude:create(CCWaves3D:create(d, gridSize(), number(), number()), number())
    end},
    {"CCTargetedAction", function(d) return CCTargetedAction:create(someSprite(), CCFadeTo:create(d, number())) end},
    {"CCAnimate of a looped animation", function(d)
        local frames = CCArray:create()
        for i = 1, below(3) do frames:addObject(CCSpriteFrame:create("hero.png", CCRectMake(0, 0, i, i))) end
        return CCAnimate:create(CCAnimation:create(frames, d, number()))
    end},
}
-- The eases that take a rate or period (the others refuse an argument more).
local RATE_EASES = {CCEaseElasticIn = true, CCEaseElasticOut = true, CCEaseElasticInOut = true, CCEaseIn = true,
                    CCEaseOut = true, CCEaseInOut = true}
-- What is done to a running eased action: its time and rates changed, updated and stepped directly (where
-- the bindings have those).
local NUMBER_ACTION_CALLS = {{"setDuration", "n"}, {"setAmplitudeRate", "n"}, {"update", "n"}, {"step", "n"},
                             {"setSpeed", "n"}, {"getElapsed"}, {"isDone"}}
-- What is done to the grid action inside, once it runs: its vertices and tiles read and set by hostile
-- coordinates.
local NUMBER_GRID_CALLS = {{"vertex", "gridpoint"}, {"originalVertex", "gridpoint"}, {"setVertex", "gridvertex"},
                           {"tile", "gridpoint"}, {"originalTile", "gridpoint"}, {"setTile", "gridquad"},
                           {"turnOnTile", "gridpoint"}, {"turnOffTile", "gridpoint"},
                           {"transformTile", "gridpointn"}, {"getDelta", "gridsize"}, {"setAmplitude", "n"},
                           {"setPosition", "point"}, {"setLensEffect", "n"}, {"setRate", "n"}, {"shuffle", "nn"}}

-- Sizes the view and the director take, set for a few frames.
local VIEW_SETTERS = {{"setDesignResolutionSize", "nnpolicy"}, {"setFrameSize", "nn"},
                      {"setViewPortInPoints", "nnnn"}, {"setScissorInPoints", "nnnn"}}
-- Drawing primitives with hostile coordinates, radii, tensions and segment counts.
local function pointArray()
    local points, values = CCPointArray:create(4), {}
    for i = 1, 2 * below(4), 2 do
        values[i], values[i + 1] = number(), number()
        points:addControlPoint(ccp(values[i], values[i + 1]))
    end
    arrayNumbers[points] = values
    return points
end
local function segments() return chance(50) and pick({0, 1, 2, 10, 100}) or number() end
local PRIMITIVES = {
    {"ccDrawCircle", function()
        return {ccp(number(), number()), number(), number(), segments(), chance(50), number(), number()}
    end},
    {"ccDrawQuadBezier", function()
        return {ccp(number(), number()), ccp(number(), number()), ccp(number(), number()), segments()}
    end},
    {"ccDrawCubicBezier", function()
        return {ccp(number(), number()), ccp(number(), number()), ccp(number(), number()), ccp(number(), number()),
                segments()}
    end},
    {"ccDrawCatmullRom", function() return {pointArray(), segments()} end},
    {"ccDrawCardinalSpline", function() return {pointArray(), number(), segments()} end},
    {"ccPointSize", function() return {number()} end},
    {"ccDrawPoint", function() return {ccp(number(), number())} end},
    {"ccDrawLine", function() return {ccp(number(), number()), ccp(number(), number())} end},
    {"ccDrawRect", function() return {ccp(number(), number()), ccp(number(), number())} end},
    {"ccDrawSolidRect", function() return {ccp(number(), number()), ccp(number(), number()), ccc4f(1, 0, 0, 1)} end},
}
-- Containers made at hostile capacities, and a texture atlas's counts and indices, then drawn.
local COUNT_MAKERS = {
    {"CCArray", function() return CCArray:createWithCapacity(number()) end},
    {"CCPointArray", function() return CCPointArray:create(number()) end},
    {"CCTextureAtlas", function() return CCTextureAtlas:create("hero.png", number()) end},
}
local ATLAS_CALLS = {{"resizeCapacity", "n"}, {"drawNumberOfQuads", "n"}, {"drawNumberOfQuads", "nn"},
                     {"increaseTotalQuadsWith", "n"}, {"moveQuadsFromIndex", "nn"},
                     {"fillWithEmptyQuadsFromIndex", "nn"}, {"insertQuadFromIndex", "nn"}, {"removeQuadAtIndex", "n"},
                     {"drawQuads"}, {"getTotalQuads"}}
-- Script schedules at hostile intervals, unscheduled again a few frames later.
local numbersEntries = {}   -- {entry id, frame scheduled}
local numbersRestoreAt = nil   -- frames left before the view's sizes are put back
local numbersSaved = nil

local function restoreNumbers()
    director:setContentScaleFactor(1)
    local view = director:getOpenGLView()
    if not (view and numbersSaved) then return end
    view:setFrameSize(numbersSaved.frame[1], numbersSaved.frame[2])
    view:setDesignResolutionSize(numbersSaved.design[1], numbersSaved.design[2], 5)
    view:setViewPortInPoints(0, 0, numbersSaved.design[1], numbersSaved.design[2])
    view:setScissorInPoints(0, 0, numbersSaved.design[1], numbersSaved.design[2])
end

-- Arguments written as Lua that makes them again, so that a logged step is its own reproducer.
local function argumentText(value)
    if type(value) == "number" then return numberText(value) end
    local kind = type(value) == "userdata" and tolua.type(value)
    if kind == "CCPoint" then return "ccp(" .. numberText(value.x) .. ", " .. numberText(value.y) .. ")" end
    if kind == "CCSize" then
        return "CCSizeMake(" .. numberText(value.width) .. ", " .. numberText(value.height) .. ")"
    end
    if kind == "CCRect" then
        return "CCRectMake(" .. numberText(value.origin.x) .. ", " .. numberText(value.origin.y) .. ", " ..
               numberText(value.size.width) .. ", " .. numberText(value.size.height) .. ")"
    end
    if arrayNumbers[value] then
        local shown = {}
        for i, number_ in ipairs(arrayNumbers[value]) do shown[i] = numberText(number_) end
        local kind_ = kind == "CCPointArray" and "points (x, y) " or "CCIntegers "
        return "<array of " .. kind_ .. "of " .. table.concat(shown, ", ") .. ">"
    end
    return describe(value)
end
local function describeArgs(args)
    local shown = {}
    -- ipairs stops at nil; the shapes never make one.
    for i, value in ipairs(args) do shown[i] = argumentText(value) end
    return table.concat(shown, ", ")
end

-- The nodes this family adds stay in the scene for a few frames only, and a dozen at most: screen-sized
-- particles and grids of every node at once would make each frame take seconds in a software renderer.
local numbersLive = {}   -- {node, frame added}
local NUMBERS_LIVE_FRAMES, NUMBERS_LIVE_LIMIT = 4, 12
local function numbersAdd(node)
    addToScene(node)
    numbersLive[#numbersLive + 1] = {node, director:getTotalFrames()}
    return node
end
local function numbersPrune(all)
    local now, left = director:getTotalFrames(), {}
    for i, entry in ipairs(numbersLive) do
        if all or now - entry[2] >= NUMBERS_LIVE_FRAMES or #numbersLive - i >= NUMBERS_LIVE_LIMIT then
            log:write("  (numbers: ", describe(entry[1]), " taken out of the scene)\n")
            pcall(function() entry[1]:removeFromParentAndCleanup(true) end)
        else
            left[#left + 1] = entry
        end
    end
    numbersLive = left
    local entries = {}
    for _, entry in ipairs(numbersEntries) do
        if all or now - entry[2] >= NUMBERS_LIVE_FRAMES then
            log:write("  (numbers: schedule ", entry[1], " unscheduled)\n")
            director:getScheduler():unscheduleScriptEntry(entry[1])
        else
            entries[#entries + 1] = entry
        end
    end
    numbersEntries = entries
end

local function numberCall(prefix, object, entry)
    local args = entry[2] and SHAPES[entry[2]]() or {}
    step(prefix .. describe(object) .. ":" .. entry[1] .. "(" .. describeArgs(args) .. ")", function()
        return object[entry[1]](object, unpack(args))
    end)
end
-- Calls picked from those of the list the object has, as many as times() draws (drawn only when it has some).
local function numberCalls(prefix, object, list, times)
    local have = entriesOf(object, list)
    if #have == 0 then return end
    for _ = 1, times() do numberCall(prefix, object, pick(have)) end
end

Patterns.numbers = {
    run = function(target)
        numbersPrune(false)
        local view = director:getOpenGLView()
        if view and not numbersSaved then
            local frame, design = view:getFrameSize(), view:getDesignResolutionSize()
            numbersSaved = {frame = {frame.width, frame.height}, design = {design.width, design.height}}
        end
        local roll = below(100)
        if roll <= 8 and view and not numbersRestoreAt then
            if chance(20) then
                numberCall("director: ", director, {"setContentScaleFactor", "n"})
            else
                numberCall("view: ", view, pick(VIEW_SETTERS))
            end
            numbersRestoreAt = 3 + below(3)
            return
        end
        if roll <= 14 then
            local primitive = pick(PRIMITIVES)
            local args = primitive[2]()
            step(primitive[1] .. "(" .. describeArgs(args) .. ")", _G[primitive[1]], unpack(args))
            return
        end
        if roll <= 19 then
            local maker = pick(COUNT_MAKERS)
            local ok, made_ = numberStep("make a " .. maker[1] .. " of a hostile capacity", maker[2])
            if not ok or type(made_) ~= "userdata" or not made_.resizeCapacity then return end
            for _ = 1, below(4) do numberCall("  ", made_, pick(ATLAS_CALLS)) end
            return
        end
        if roll <= 21 then
            local interval = number()
            local ok, id = step("a schedule every " .. numberText(interval), function()
                return director:getScheduler():scheduleScriptFunc(function() end, interval, chance(20))
            end)
            if ok and type(id) == "number" then
                numbersEntries[#numbersEntries + 1] = {id, director:getTotalFrames()}
            end
            return
        end
        if roll <= 35 then
            local ease, inner = pick(NUMBER_EASES), pick(NUMBER_ACTIONS)
            local duration, extra = number(), RATE_EASES[ease] and number() or nil
            local innerAction
            local ok, action = numberStep("eased " .. ease .. "(" .. inner[1] .. "(" .. numberText(duration) .. ")" ..
                                          (extra and (", " .. numberText(extra)) or "") .. ")", function()
                local class = classes[ease]
                innerAction = inner[2](duration)
                if extra then return class:create(innerAction, extra) end
                return class:create(innerAction)
            end)
            if not ok or type(action) ~= "userdata" then return end
            local speed = chance(30) and number() or nil
            local node
            step("  run it" .. (speed and (" at speed " .. describe(speed)) or "") .. " on a node", function()
                node = inner[1]:find("^CCProgress") and CCProgressTimer:create(someSprite()) or someSprite()
                numbersAdd(node)
                node:runAction(speed and CCSpeed:create(action, speed) or action)
            end)
            numberCalls("  ", action, NUMBER_ACTION_CALLS, function() return below(3) - 1 end)
            numberCalls("  inner ", innerAction, NUMBER_GRID_CALLS, function() return below(3) end)
            if chance(20) then step("  a timer updated", function()
                CCTimer:timerWithScriptHandler(function() end, number()):update(number())
            end) end
            return
        end
        local maker = pick(NUMBER_NODES)
        local ordinary = chance(50) and function() return pick(NUMBER_ORDINARY) end or nil
        local ok, object = numberStep("make " .. maker[1], function()
            local node = maker[2](number)
            if chance(85) then numbersAdd(node) end
            -- Where the test's taps land, so that touches reach what the numbers set.
            if node and chance(50) then node:setPosition(ccp(160, 240)) end
            return node
        end, ordinary)
        if not ok or type(object) ~= "userdata" then return end
        if chance(10) and object.getTexture then
            local ok_, texture = step("  texture of " .. describe(object), object.getTexture, object)
            if ok_ and type(texture) == "userdata" then object = texture end
        end
        numberCalls("  ", object, NUMBER_SETTERS, function() return below(4) end)
        numberCalls("  query ", object, NUMBER_QUERIES, function() return below(3) end)
    end,
}

---------------------------------------------------------------------------------------------------------
do
-- Engine arrays: every array an engine getter hands out given to every array-taking setter, and changed from
-- the script with objects of every kind, then frames and the calls that read those arrays.
local function menuItem() return CCMenuItemLabel:create(CCLabelTTF:create("m", "DejaVu Sans", 9)) end
local function animationWithFrame()
    local animation = CCAnimation:create()
    animation:addSpriteFrameWithTexture(CCTextureCache:sharedTextureCache():addImage("hero.png"), CCRectMake(0, 0, 4, 4))
    return animation
end
-- A map record filled by driving the parser's events by hand: a layer, a tileset, a group with an object.
local function mapInfo()
    local info = CCTMXMapInfo:formatWithTMXFile("meadow.tmx")
    info:startElement(nil, "objectgroup", "name")
    info:startElement(nil, "object", "name")
    return info
end
local function lastOf(array, class)
    return array and array:count() > 0 and tolua.cast(array:lastObject(), class) or nil
end

-- Objects of every kind an array can be handed.
local ARRAY_ELEMENTS = {
    function() return CCNode:create() end,
    function() return CCSprite:create("hero.png") end,
    menuItem,
    function() return lastOf(animationWithFrame():getFrames(), "CCAnimationFrame") end,
    function() return CCSpriteFrame:create("hero.png", CCRectMake(0, 0, 4, 4)) end,
    function() return CCDictionary:create() end,
    function() return CCString:create("text") end,
    function() return CCArray:create() end,
    function() return CCMoveBy:create(1, ccp(1, 1)) end,
    function() return lastOf(mapInfo():getLayers(), "CCTMXLayerInfo") end,
    function() return lastOf(mapInfo():getTilesets(), "CCTMXTilesetInfo") end,
    function() return lastOf(mapInfo():getObjectGroups(), "CCTMXObjectGroup") end,
    function() return CCTextureCache:sharedTextureCache():addImage("hero.png") end,
}

-- Owners of arrays: how one is made (in a state a game reaches), the getters that hand out its arrays, the
-- setters that take one, and the calls that read them.
local ARRAY_OWNERS = {
    {"a node with children", function()
        local node = addToScene(CCNode:create())
        node:addChild(CCNode:create(), 0, 1)
        node:addChild(CCSprite:create("hero.png"), 1, 2)
        return node
    end, {"getChildren"}, {}, {
        function(o) o:sortAllChildren() end,
        function(o) return o:getChildByTag(below(3) - 1) end,
        function(o) o:reorderChild(CCNode:create(), 1) end,
        function(o) o:removeAllChildrenWithCleanup(true) end,
    }},
    {"a menu with items", function()
        local menu = addToScene(CCMenu:create())
        menu:addChild(menuItem())
        menu:addChild(CCMenuItemToggle:create(menuItem()))
        return menu
    end, {"getChildren"}, {}, {
        function(o) o:alignItemsVertically() end,
        function(o) o:alignItemsHorizontallyWithPadding(2) end,
        function(o) o:setEnabled(false) o:setEnabled(true) end,
    }},
    {"a sprite batch with sprites", function()
        local batch = addToScene(CCSpriteBatchNode:create("hero.png"))
        for _ = 1, below(3) do batch:addChild(CCSprite:createWithTexture(batch:getTexture())) end
        return batch
    end, {"getChildren", "getDescendants"}, {}, {
        function(o) o:addChild(CCSprite:createWithTexture(o:getTexture())) end,
        function(o) o:sortAllChildren() end,
        function(o) o:removeAllChildrenWithCleanup(true) end,
        function(o) o:setTexture(o:getTexture()) end,
    }},
    {"a toggle in a menu", function()
        local toggle = CCMenuItemToggle:create(menuItem())
        toggle:addSubItem(menuItem())
        addToScene(CCMenu:create()):addChild(toggle)
        return toggle
    end, {"getSubItems", "getChildren"}, {"setSubItems"}, {
        function(o) o:activate() end,
        function(o) o:setSelectedIndex(below(3) - 1) end,
        function(o) return o:selectedItem() end,
        function(o) o:selected() o:unselected() end,
        function(o) o:setEnabled(false) o:setEnabled(true) end,
        function(o) o:addSubItem(menuItem()) end,
    }},
    {"an animation", animationWithFrame, {"getFrames"}, {"setFrames"}, {
        function(o) o:addSpriteFrameWithTexture(CCTextureCache:sharedTextureCache():addImage("hero.png"), CCRectMake(0, 0, 4, 4)) end,
        function(o) addToScene(CCSprite:create("hero.png")):runAction(CCRepeatForever:create(CCAnimate:create(o))) end,
        function(o)
            CCAnimationCache:sharedAnimationCache():addAnimation(o, "fuzz_arrays")
            CCSprite:create("hero.png"):setDisplayFrameWithAnimationName("fuzz_arrays", below(3) - 1)
            CCAnimationCache:sharedAnimationCache():removeAnimationByName("fuzz_arrays")
        end,
        function(o) return o:copy() end,
        function(o) return CCAnimate:create(o):reverse() end,
    }},
    {"a tiled map", function()
        local map = CCTMXTiledMap:create("meadow.tmx")
        addToScene(map)
        if map then map:setObjectGroups(mapInfo():getObjectGroups()) end
        return map
    end, {"getObjectGroups", "getChildren"}, {"setObjectGroups"}, {
        function(o) return o:objectGroupNamed("") end,
        function(o) return o:layerNamed("Ground") end,
        function(o) return o:objectGroupNamed(""):objectNamed("") end,
    }},
    {"a map record", mapInfo, {"getLayers", "getTilesets", "getObjectGroups"},
     {"setLayers", "setTilesets", "setObjectGroups"}, {
        function(o) o:startElement(nil, pick({"layer", "tileset", "objectgroup", "object", "property", "tile"}), "name") end,
        function(o) o:startElement(nil, "data", "encoding") o:endElement(nil, "data") end,
        function(o) o:endElement(nil, pick({"layer", "objectgroup", "object", "map"})) end,
        function(o)
            local layer = CCTMXLayer:create(lastOf(o:getTilesets(), "CCTMXTilesetInfo"), lastOf(o:getLayers(), "CCTMXLayerInfo"), o)
            addToScene(layer)
        end,
    }},
    {"an object group", function()
        return lastOf(mapInfo():getObjectGroups(), "CCTMXObjectGroup")
    end, {"getObjects"}, {"setObjects"}, {
        function(o) return o:objectNamed("") end,
        function(o) return o:propertyNamed("") end,
    }},
    {"a script's array", function()
        local array = CCArray:create()
        array:addObject(menuItem())
        return array
    end, {}, {}, {}},
}

-- The owners and elements above are drawn half the time; the nodes and objects of every class added below the
-- other half.
local LISTED_OWNERS, LISTED_ELEMENTS = #ARRAY_OWNERS, #ARRAY_ELEMENTS

-- The arrays family takes every one of these nodes as an owner of arrays, with ordinary numbers: the arrays its
-- getters hand out are changed, given to setters and creators, then read by frames and the node's own calls.
local NODE_ARRAY_GETTERS = {"getChildren", "getDescendants", "getSubItems", "getObjectGroups", "getLayers",
                            "getTilesets", "getObjects", "getFrames"}
local NODE_ARRAY_READERS = {
    function(o) o:sortAllChildren() end,
    function(o) return o:getChildByTag(below(3) - 1) end,
    function(o)
        local children = o:getChildren()
        if children and children:count() > 0 then o:reorderChild(tolua.cast(children:lastObject(), "CCNode"), below(3) - 2) end
    end,
    function(o)
        local children = o:getChildren()
        if children and children:count() > 0 then o:removeChild(tolua.cast(children:objectAtIndex(0), "CCNode"), true) end
    end,
    function(o) o:removeAllChildrenWithCleanup(chance(50)) end,
    function(o) o:removeChildAtIndex(0, true) end,
    function(o) o:insertChild(CCParticleSnow:create(), 0) end,
    function(o) o:addChild(CCParticleSystemQuad:create(particleFile())) end,
    function(o) o:addChild(CCSprite:create("hero.png")) end,
    function(o) o:visit() end,
    function(o) o:cleanup() end,
    function(o) return callMethodOf(o, "  reader: ") end,
}
for _, maker in ipairs(NUMBER_NODES) do
    ARRAY_OWNERS[#ARRAY_OWNERS + 1] = {"a node, " .. maker[1], function()
        local node = maker[2](ordinaryNumber)
        if node and node.getChildren and chance(70) then node:addChild(CCNode:create()) end
        return addToScene(node)
    end, NODE_ARRAY_GETTERS, {}, NODE_ARRAY_READERS}
end
-- Elements of every class with a create function of no arguments, besides those listed.
for _, name in ipairs(classNames) do
    if rawget(classes[name], "create") then
        ARRAY_ELEMENTS[#ARRAY_ELEMENTS + 1] = function() return classes[name]:create() end
    end
end

-- Owners kept across frames, so that frames and later calls read what was done to their arrays.
local arrayOwners = {}
clearAtFinish[#clearAtFinish + 1] = function() arrayOwners = {} end
local ARRAY_OWNERS_LIMIT = 16

local function someOwner()
    if #arrayOwners > 0 and chance(60) then return pick(arrayOwners) end
    local kind = chance(50) and ARRAY_OWNERS[below(LISTED_OWNERS)] or pick(ARRAY_OWNERS)
    local ok, object = step("make " .. kind[1], kind[2])
    if not ok or type(object) ~= "userdata" then return nil end
    local owner = {kind = kind, object = object}
    keepAtMost(arrayOwners, owner, ARRAY_OWNERS_LIMIT)
    return owner
end

-- One of the owner's arrays, from one of its getters (the script's array is its own), and its text for the log.
local function arrayOf(owner)
    local getters = {}
    for _, name in ipairs(owner.kind[3]) do
        if owner.object[name] then getters[#getters + 1] = name end
    end
    if #getters == 0 then return owner.object, describe(owner.object) end
    local text = describe(owner.object) .. ":" .. pick(getters) .. "()"
    local name = text:match(":(%w+)%(%)$")
    local ok, array = step("  " .. text, function() return owner.object[name](owner.object) end)
    return ok and array or nil, text
end

local ARRAY_CHANGES = {
    function(a, o) a:addObject(o) end,
    function(a, o) a:insertObject(o, below(a:count() + 1) - 1) end,
    function(a, o) a:replaceObjectAtIndex(below(a:count()) - 1, o) end,
    function(a, o) a:addObjectsFromArray(CCArray:createWithObject(o)) end,
    function(a, o) a:addObjectsFromArray(a) end,
    function(a, o) a:exchangeObjectAtIndex(0, a:count() - 1) end,
    function(a, o) a:reverseObjects() end,
    function(a, o) a:removeObjectAtIndex(below(a:count()) - 1) end,
    function(a, o) a:removeLastObject() end,
}

-- Functions that take an array without an owner's setter: creators and layouts.
local ARRAY_TAKERS = {
    {"CCMenu:createWithArray", function(a) return addToScene(CCMenu:createWithArray(a)) end},
    {"CCLayerMultiplex:createWithArray", function(a) return addToScene(CCLayerMultiplex:createWithArray(a)) end},
    {"CCSequence:create", function(a) return addToScene(CCNode:create()):runAction(CCSequence:create(a)) end},
    {"CCSpawn:create", function(a) return addToScene(CCNode:create()):runAction(CCSpawn:create(a)) end},
    {"CCAnimation:createWithSpriteFrames", function(a)
        return addToScene(CCSprite:create("hero.png")):runAction(CCAnimate:create(CCAnimation:createWithSpriteFrames(a, 0.02)))
    end},
    {"CCAnimation:create", function(a) return CCAnimate:create(CCAnimation:create(a, 0.02, 2)) end},
    {"alignItemsInColumnsWithArray", function(a)
        local menu = addToScene(CCMenu:create())
        menu:addChild(menuItem())
        menu:alignItemsInColumnsWithArray(a)
    end},
    {"alignItemsInRowsWithArray", function(a)
        local menu = addToScene(CCMenu:create())
        menu:addChild(menuItem())
        menu:alignItemsInRowsWithArray(a)
    end},
}

Patterns.arrays = {
    run = function(target)
        local owner = someOwner()
        if not owner then return end
        local array, text = arrayOf(owner)
        if array and chance(15) then
            local taker = pick(ARRAY_TAKERS)
            step("  " .. taker[1] .. "(" .. text .. ")", taker[2], array)
        elseif array and chance(50) then
            -- Handed to a setter of another owner (or its own).
            local taker = someOwner()
            local setters = taker and taker.kind[4] or {}
            if #setters > 0 then
                local name = pick(setters)
                step("  " .. describe(taker.object) .. ":" .. name .. "(" .. text .. ")",
                     function() taker.object[name](taker.object, array) end)
                owner = chance(50) and taker or owner
            end
        elseif array then
            local i, k = below(#ARRAY_CHANGES), chance(50) and below(LISTED_ELEMENTS) or below(#ARRAY_ELEMENTS)
            step("  change " .. i .. " with element " .. k .. " of " .. text, function()
                ARRAY_CHANGES[i](array, ARRAY_ELEMENTS[k]())
            end)
        end
        local readers = owner.kind[5]
        if #readers > 0 then
            local j = below(#readers)
            step("  reader " .. j .. " of " .. owner.kind[1], function() return readers[j](owner.object) end)
        end
        if chance(10) then callWith(target, array) end
    end,
}
end

---------------------------------------------------------------------------------------------------------
do
-- Textures: a node of every kind loses the texture it draws with (set to nil, its atlas's texture set to nil,
-- an atlas without a texture given in place of its own; the same for its sprite, its children and a map's
-- layers), then the calls that read that texture (tiles set up, set and read, children added, texts, frames
-- and rectangles changed, the texture given back) and frames.
local function atlasWithoutTexture()
    local atlas = CCTextureAtlas:create("hero.png", pick({1, 4, 64, 1024}))
    atlas:setTexture(nil)
    return atlas
end
-- Each by the method it needs and the text of its call.
local TEXTURE_TAKERS = {
    {"setTexture", "setTexture(nil)", function(o) o:setTexture(nil) end},
    {"getTextureAtlas", "getTextureAtlas():setTexture(nil)", function(o) o:getTextureAtlas():setTexture(nil) end},
    {"setTextureAtlas", "setTextureAtlas(an atlas whose texture is nil)",
     function(o) o:setTextureAtlas(atlasWithoutTexture()) end},
}
-- The classes a child or a part may draw as, to reach its texture setters through the checked cast.
local TEXTURE_CLASSES = {"CCTMXLayer", "CCSpriteBatchNode", "CCParticleBatchNode", "CCAtlasNode", "CCSprite",
                         "CCParticleSystem", "CCMotionStreak", "CCScale9Sprite"}
local function asDrawer(object) return firstCast(object, TEXTURE_CLASSES) end
local function takeTextureOf(text, object)
    local have = entriesOf(object, TEXTURE_TAKERS)
    if #have == 0 then return end
    local taker = pick(have)
    step("  " .. text .. " " .. describe(object) .. ":" .. taker[2], taker[3], object)
end
local function textureTile() return ccp(below(4) - 1, below(4) - 1) end
local TEXTURE_CALLS = {
    {"setupTiles"}, {"tileAt", function() return {textureTile()} end},
    {"setTileGID", function() return {below(4), textureTile()} end},
    {"removeTileAt", function() return {textureTile()} end},
    {"tileGIDAt", function() return {textureTile()} end},
    {"addChild", function() return {CCSprite:create("hero.png")} end},
    {"addChild", function() return {CCParticleSystemQuad:create(particleFile())} end},
    {"insertChild", function() return {CCParticleSnow:create(), 0} end},
    {"updateAtlasValues"}, {"setTile", function() return {ccc3(below(3), 0, 0), ccp(below(4) - 1, below(4) - 1)} end},
    {"setString", function() return {pick({"0123", "AB", ""})} end},
    {"setDisplayFrame", function() return {CCSpriteFrame:create("hero.png", CCRectMake(0, 0, 4, 4))} end},
    {"setSpriteFrame", function() return {CCSpriteFrame:create("hero.png", CCRectMake(0, 0, 4, 4))} end},
    {"setTextureRect", function() return {CCRectMake(0, 0, below(16), below(8))} end},
    {"setOpacity", function() return {below(256) - 1} end}, {"setColor", function() return {ccc3(1, 2, 3)} end},
    {"setOpacityModifyRGB", function() return {chance(50)} end},
    {"setTexture", function() return {CCTextureCache:sharedTextureCache():addImage("hero.png")} end},
    {"setTextureAtlas", function() return {CCTextureAtlas:create("hero.png", 1024)} end},
    {"resetSystem"}, {"setTotalParticles", function() return {below(50)} end},
    {"setPercentage", function() return {below(100)} end}, {"setType", function() return {below(2) - 1} end},
    {"setSprite", function() return {CCSprite:create("hero.png")} end},
    {"setPreferredSize", function() return {CCSizeMake(below(40), below(40))} end},
    {"setCapInsets", function() return {CCRectMake(1, 1, 2, 2)} end},
    {"setFntFile", function() return {fontFile()} end},
    {"needsLayout"}, {"visit"}, {"draw"}, {"getTexture"}, {"sortAllChildren"}, {"removeAllChildrenWithCleanup",
    function() return {true} end},
}
local function textureCall(object)
    local have = entriesOf(object, TEXTURE_CALLS)
    if #have == 0 then return callMethodOf(object, "  textureless: ") end
    local entry = pick(have)
    local args = entry[2] and entry[2]() or {}
    step("  " .. describe(object) .. ":" .. entry[1] .. "(" .. describeArgs(args) .. ")", function()
        return object[entry[1]](object, unpack(args))
    end)
end

local TEXTURE_NODES = {
    {"a map layer made by hand, its tiles not set up", function() return layerOfInfo(ordinaryNumber) end},
    {"a map layer made by hand, its tiles not set up", function() return layerOfInfo(ordinaryNumber) end},
    {"a sprite batch node with sprites", function()
        local b = CCSpriteBatchNode:create("hero.png")
        for _ = 1, below(3) do b:addChild(CCSprite:createWithTexture(b:getTexture())) end
        return b
    end},
}
for _, maker in ipairs(NUMBER_NODES) do TEXTURE_NODES[#TEXTURE_NODES + 1] = maker end
local texturesKept = {}   -- nodes from earlier frames, their texture taken away
clearAtFinish[#clearAtFinish + 1] = function() texturesKept = {} end
local TEXTURES_KEPT_LIMIT = 12

Patterns.textures = {
    run = function(target)
        numbersPrune(false)
        if #texturesKept > 0 and chance(40) then
            local object = pick(texturesKept)
            for _ = 1, below(3) do textureCall(object) end
            return
        end
        local maker = pick(TEXTURE_NODES)
        local ok, object = step("make " .. maker[1], function() return numbersAdd(maker[2](ordinaryNumber)) end)
        if not ok or type(object) ~= "userdata" then return end
        local roll = below(100)
        if roll <= 55 then
            takeTextureOf("its own:", object)
        elseif roll <= 70 and object.getSprite then
            step("  its sprite's texture set to nil", function() object:getSprite():setTexture(nil) end)
        else
            local ok_, children = step("  its children", function() return object:getChildren() end)
            if ok_ and children and children:count() > 0 then
                local child = asDrawer(children:objectAtIndex(below(children:count()) - 1))
                if child then takeTextureOf("a child:", child) end
            end
        end
        for _ = 1, below(4) do textureCall(object) end
        keepAtMost(texturesKept, object, TEXTURES_KEPT_LIMIT)
    end,
}
end

---------------------------------------------------------------------------------------------------------
local enabled = {}
local enabledNames = {}
for name in setting("TESSERA_FUZZ_PATTERNS", "plain"):gmatch("[^,%s]+") do
    local pattern = Patterns[name]
    if not pattern then error("script_call_fuzz: no pattern named " .. name) end
    enabled[#enabled + 1] = pattern
    enabledNames[#enabledNames + 1] = name
end
endFromHandler = os.getenv("TESSERA_FUZZ_END") ~= nil and os.getenv("TESSERA_FUZZ_END") ~= ""
local tidyScene = #enabledNames > 1 or enabledNames[1] ~= "plain"

---------------------------------------------------------------------------------------------------------
local entry

local function header()
    log:write(string.format("# seed %d, %d calls, %d targets, %d skipped, patterns %s%s\n", seed, totalCalls, #targets,
                            #skippedLabels, table.concat(enabledNames, ","),
                            endFromHandler and ", ended by endToLua from a handler" or ""))
    for _, label in ipairs(skippedLabels) do
        local className, functionName = label:match("^([^.]+)%.(.+)$")
        log:write(string.format("# skipped %s: %s\n", label, skipped(className, functionName or label)))
    end
end

local function finish()
    numbersPrune(true)
    finished = true
    local line = string.format("script_call_fuzz: done %d calls (%d raised Lua errors)", made, errors)
    log:write(line, "\n")
    log:close()
    CCLuaLog(line)
    if entry then director:getScheduler():unscheduleScriptEntry(entry) end
    pool = {}
    dead = {}
    dying = {}
    kept = {}
    partKept = {}
    for _, clear in ipairs(clearAtFinish) do clear() end
    collectgarbage("collect")
end

-- One frame off the frames left before a restore; the restore runs as a step at the last, and nil is left.
local function countDown(left, text, restore)
    if not left then return nil end
    left = left - 1
    if left > 0 then return left end
    step(text, restore)
    return nil
end

local function oneFrame()
    if finished or endRequested then return end
    if made >= totalCalls then
        -- The last calls were made by handlers. In the endToLua run, a handler of some kind is registered
        -- each frame until one is called and ends the program.
        if endFromHandler then
            refillPool()
            pcall(pick(HANDLERS)[2])
        else
            finish()
        end
        return
    end
    -- Extremes stay in force for the frames a transition needs to take them in.
    restoreAt = countDown(restoreAt, "content scale and frame size put back", restoreExtremes)
    numbersRestoreAt = countDown(numbersRestoreAt, "view sizes put back", restoreNumbers)
    refillPool()
    for _, box in ipairs(dying) do keep(dead, box) end
    dying = {}
    -- Patterns other than the plain one add to the running scene; it is emptied now and then so that frames
    -- stay short.
    if tidyScene then
        local s = scene()
        if s and s:getChildrenCount() > 150 then step("tidy: the scene's children removed", function()
            s:removeAllChildrenWithCleanup(true)
        end) end
    end
    for _ = 1, batch do
        if made >= totalCalls then break end
        local target = pick(targets)
        local pattern = pick(enabled)
        if pattern.run then
            pattern.run(target)
        else
            local args, n = pattern.call(target)
            callTarget(target, args, n)
        end
    end
    pool = {}
    collectgarbage("collect")
    if made >= totalCalls and not endFromHandler then finish() end
end

header()
if not director:getRunningScene() then director:runWithScene(CCScene:create()) end
entry = director:getScheduler():scheduleScriptFunc(oneFrame, 0, false)
