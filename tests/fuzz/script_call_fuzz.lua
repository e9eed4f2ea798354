-- The script-call fuzzer: run by `tessera` headless as a game's gamemain.lua, it calls every function the
-- main package registers (class functions and free functions) with hostile argument lists, a batch each
-- frame, and writes each call to its log before making it, so a crash names the call that caused it.
--
-- Settings come from the environment:
--   TESSERA_FUZZ_SEED      seed of the pseudo-random sequence (default 1); the same seed makes the same calls
--   TESSERA_FUZZ_CALLS     number of calls in all (default 20000)
--   TESSERA_FUZZ_BATCH     calls per frame (default 500)
--   TESSERA_FUZZ_PATTERNS  comma-separated patterns to draw from (default "plain"; see Patterns below)
--   TESSERA_FUZZ_LOG       the call log (default "script_call_fuzz.log" in the writable folder)
--   TESSERA_FUZZ_NO_SKIP   when set, the skip list is ignored (for checking whether its entries still crash)
-- At the end it logs "script_call_fuzz: done <n> calls" (the test looks for it) and writes the same line to
-- the call log.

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

local function remember(value)
    if type(value) ~= "userdata" then return end
    local mt = getmetatable(value)
    -- Only boxes of registered types: raw pointers (light userdata) are never handed back.
    if not (mt and registry[mt]) then return end
    if #pool < POOL_LIMIT then
        pool[#pool + 1] = value
    else
        pool[below(POOL_LIMIT)] = value
    end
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
-- Patterns: each draws the receiver and the arguments of one call. New patterns (released objects, casts,
-- cycles, handlers that remove what they are given, ...) are added here and named in TESSERA_FUZZ_PATTERNS.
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

local enabled = {}
for name in setting("TESSERA_FUZZ_PATTERNS", "plain"):gmatch("[^,%s]+") do
    local pattern = Patterns[name]
    if not pattern then error("script_call_fuzz: no pattern named " .. name) end
    enabled[#enabled + 1] = pattern
end

---------------------------------------------------------------------------------------------------------
local made = 0
local errors = 0
local finished = false
local entry

local function header()
    log:write(string.format("# seed %d, %d calls, %d targets, %d skipped\n", seed, totalCalls, #targets,
                            #skippedLabels))
    for _, label in ipairs(skippedLabels) do
        local className, functionName = label:match("^([^.]+)%.(.+)$")
        log:write(string.format("# skipped %s: %s\n", label, skipped(className, functionName or label)))
    end
end

local function finish()
    finished = true
    local line = string.format("script_call_fuzz: done %d calls (%d raised Lua errors)", made, errors)
    log:write(line, "\n")
    log:close()
    CCLuaLog(line)
    if entry then director:getScheduler():unscheduleScriptEntry(entry) end
    pool = {}
    collectgarbage("collect")
end

local function oneFrame()
    if finished then return end
    refillPool()
    for _ = 1, batch do
        if made >= totalCalls then break end
        made = made + 1
        local target = pick(targets)
        local pattern = pick(enabled)
        local args, n = pattern.call(target)
        local shown = {}
        for i = 1, n do shown[i] = describe(args[i]) end
        log:write(made, " ", target.label, "(", table.concat(shown, ", "), ")\n")
        local ok, result = pcall(target.fn, unpack(args, 1, n))
        if ok then remember(result) else errors = errors + 1 learn(target, result) end
    end
    pool = {}
    collectgarbage("collect")
    if made >= totalCalls then finish() end
end

header()
if not director:getRunningScene() then director:runWithScene(CCScene:create()) end
entry = director:getScheduler():scheduleScriptFunc(oneFrame, 0, false)
