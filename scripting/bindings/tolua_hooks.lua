-- Loaded by the generator (tolua++5.1 -L) before it reads a package. Changes what the generated code calls;
-- postprocess.lua finishes the job on the generated text. The generator rewrites every "..." followed by ")"
-- in this file when it loads it, so no varargs here.

-- Engine objects (every class derived from CCObject, declared in this package or not) are pushed through
-- the object-reference mapping. A const-qualified result ("const CCString") stays a plain box.
-- A class declared by a later segment is known by the base its tolua_usertype statement gives (below).
-- Engine classes that results name while their Lua classes are declared by other segments or modules
-- (or not yet): a plain box of one of them would outlive its object. The grid and the shader program stay
-- plain boxes by design (their type names carry no base).
local engineObjectsDeclaredElsewhere = {
    CCArray = true, CCDictionary = true, CCSet = true, CCString = true, CCTouch = true, CCCamera = true,
    CCImage = true, CCAnimation = true, CCAnimationFrame = true, CCScene = true, CCDirector = true,
}
local declaredBases
local function isEngineObject(typeName)
    local seen = {}
    while typeName and typeName ~= "" and not seen[typeName] do
        if typeName == "CCObject" or engineObjectsDeclaredElsewhere[typeName] then return true end
        seen[typeName] = true
        local class = _global_classes[typeName]
        typeName = class and class.btype or declaredBases[typeName]
    end
    return false
end

-- Results that stay plain boxes although they are engine objects, by the class whose functions return them.
local plainBoxResults = {CCNotificationCenter = {CCNotificationCenter = true}}
-- Results the binding Parts mark as plain boxes, by Lua class and function.
local plainBoxFunctions = {
    CCPointArray = {create = true, reverse = true},
    CCCardinalSplineTo = {getPoints = true},
    CCEaseIn = {create = true}, CCEaseOut = {create = true}, CCEaseInOut = {create = true},
    CCEaseElasticIn = {create = true}, CCEaseElasticOut = {create = true}, CCEaseElasticInOut = {create = true},
    CCEaseBounceIn = {create = true}, CCEaseBounceOut = {create = true}, CCEaseBounceInOut = {create = true},
    CCLayerRGBA = {create = true, new = true, new_local = true},
    CCWaves3D = {create = true}, CCFlipX3D = {create = true}, CCFlipY3D = {create = true},
    CCLens3D = {create = true}, CCRipple3D = {create = true}, CCShaky3D = {create = true},
    CCLiquid = {create = true}, CCWaves = {create = true}, CCTwirl = {create = true},
    CCPageTurn3D = {create = true}, CCShakyTiles3D = {create = true}, CCShatteredTiles3D = {create = true},
    CCShuffleTiles = {create = true}, CCFadeOutTRTiles = {create = true}, CCFadeOutBLTiles = {create = true},
    CCFadeOutUpTiles = {create = true}, CCFadeOutDownTiles = {create = true}, CCTurnOffTiles = {create = true},
    CCWavesTiles3D = {create = true}, CCJumpTiles3D = {create = true}, CCSplitRows = {create = true},
    CCSplitCols = {create = true},
    CCGridAction = {getGrid = true}, CCGrid3DAction = {getGrid = true}, CCTiledGrid3DAction = {getGrid = true},
}

local currentFunction = nil
function get_push_function(typeName)
    local class = currentFunction and currentFunction.parent and currentFunction.parent.name
    local plain = class and plainBoxResults[class]
    if plain and plain[typeName] then return "tolua_pushusertype" end
    local functions = class and plainBoxFunctions[class]
    if functions and functions[currentFunction.lname] then return "tolua_pushusertype" end
    if isEngineObject(typeName) then return "tolua_push_ccobject" end
    return _push_functions[typeName] or "tolua_pushusertype"
end

-- A Lua function argument is checked as a function and converted to a handler id.
_is_functions["LUA_FUNCTION"] = "toluafix_isfunction"
_to_functions["LUA_FUNCTION"] = "toluafix_ref_function"

-- The "invalid 'self'" error names the operation by its Lua name (endToLua, not end), like every other
-- error of the binding.
local functionSupcode = classFunction.supcode
function classFunction:supcode(localConstructor)
    currentFunction = self
    functionSupcode(self, localConstructor)
    currentFunction = nil
end

function output_error_hook(format, name)
    if currentFunction and format == "invalid 'self' in function '%s'" then
        name = currentFunction.lname
    end
    return string.format(format, name)
end

-- Package statements of our own, read before the generator's parser sees them:
--   tolua_usertype Name [: Base];        registers the type name (quoted when it is no identifier); the base
--                                        tells whether the type is an engine object before a later segment
--                                        declares its class
--   #define NAME value                   a constant registered with the value written in the package, so that
--                                        constants do not depend on which engine headers exist yet
declaredBases = {}
function parser_hook(s)
    local b, e, name, base = string.find(s, '^%s*tolua_usertype%s+"([^"]+)"%s*;')
    if not b then b, e, name, base = string.find(s, "^%s*tolua_usertype%s+([%w_]+)%s*:?%s*([%w_]*)%s*;") end
    if b then
        base = base or ""
        _usertype[name] = name
        if base ~= "" then declaredBases[name] = base end
        return string.sub(s, e + 1)
    end
    local value
    b, e, name, value = string.find(s, "^%s*#define%s+([%w_]+)%s+([^\n]-)%s*\n%s*")
    if b and value ~= "" then
        local constant = Define(name)
        constant.value = value
        return string.sub(s, e + 1)
    end
    return nil
end

local defineRegister = classDefine.register
function classDefine:register(pre)
    if not self.value then return defineRegister(self, pre) end
    if not self:check_public_access() then return end
    output((pre or "") .. 'tolua_constant(tolua_S,"' .. self.lname .. '",' .. self.value .. ');')
end

-- Checks made after the argument conversions and before the engine call, by "Class:luaName" (":luaName"
-- for a free function). Each is a C condition on the converted arguments (named as in the package) that
-- refuses the call, with either the position and type of an argument that must not be nil (raised like a
-- failed argument check) or the reason named in the Lua error.
local function requireObject(variable, position, typeName)
    return {"!" .. variable, position = position, type = typeName}
end
local function refuse(condition, reason)
    return {condition, reason = reason}
end
local argumentChecks = {
    ["CCArray:createWithObject"] = {requireObject("object", 2, "CCObject")},
    ["CCArray:objectAtIndex"] = {refuse("index >= self->count()", "index out of range")},
    ["CCArray:addObject"] = {requireObject("object", 2, "CCObject")},
    ["CCArray:insertObject"] = {requireObject("object", 2, "CCObject"),
                                refuse("index > self->count()", "index out of range")},
    ["CCArray:removeObjectAtIndex"] = {refuse("index >= self->count()", "index out of range")},
    ["CCArray:fastRemoveObjectAtIndex"] = {refuse("index >= self->count()", "index out of range")},
    ["CCArray:exchangeObjectAtIndex"] = {refuse("index1 >= self->count() || index2 >= self->count()",
                                                "index out of range")},
    ["CCArray:replaceObjectAtIndex"] = {refuse("index >= self->count()", "index out of range"),
                                        requireObject("object", 3, "CCObject")},
    ["CCDictionary:setObject"] = {requireObject("object", 2, "CCObject")},
    ["CCDirector:runWithScene"] = {requireObject("scene", 2, "CCScene")},
    ["CCDirector:pushScene"] = {requireObject("scene", 2, "CCScene")},
    ["CCDirector:replaceScene"] = {requireObject("scene", 2, "CCScene")},
    ["CCApplication:delete"] = {refuse("self == CCApplication::sharedApplication()",
                                       "the shared application cannot be deleted")},
    ["CCImage:initWithImageData"] = {refuse("tolua_userdataShorterThan(tolua_S,2,length)",
                                            "length beyond the data")},
    ["CCNotificationCenter:delete"] = {refuse("self == CCNotificationCenter::sharedNotificationCenter()",
                                              "the shared notification centre cannot be deleted")},
    -- A script may still hold the box of a shared object that is purged: it is emptied first.
    ["CCFileUtils:purgeFileUtils"] = {
        code = 'tessera::tolua_clear_box_of(tolua_S,CCFileUtils::sharedFileUtils(),"CCFileUtils");'},
    ["CCNotificationCenter:purgeNotificationCenter"] = {
        code = 'tessera::tolua_clear_box_of(tolua_S,CCNotificationCenter::sharedNotificationCenter(),' ..
               '"CCNotificationCenter");'},
    ["CCUserDefault:purgeSharedUserDefault"] = {
        code = 'tessera::tolua_clear_box_of(tolua_S,CCUserDefault::sharedUserDefault(),"CCUserDefault");'},
    -- The menu, the parallax node and the toggle take no null children; a toggle's sub-items are menu items
    -- and its index names one of them.
    ["CCMenu:addChild"] = {requireObject("child", 2, "CCMenuItem")},
    ["CCParallaxNode:addChild"] = {requireObject("child", 2, "CCNode")},
    ["CCMenuItemToggle:addSubItem"] = {requireObject("item", 2, "CCMenuItem"),
                                       refuse("item == self", "a toggle cannot be its own sub-item")},
    ["CCMenuItemToggle:setSubItems"] = {requireObject("subItems", 2, "CCArray"),
                                        refuse("!tessera::onlyMenuItemsFor(self,subItems)",
                                               "sub-items must be menu items other than the toggle")},
    ["CCMenuItemToggle:setSelectedIndex"] = {
        refuse("!self->getSubItems() || index >= self->getSubItems()->count()", "index out of range")},
    [":ccDrawPoints"] = {refuse("numberOfPoints > 1", "more points than the one record given")},
    [":ccDrawPoly"] = {refuse("numberOfPoints > 1", "more points than the one record given")},
    [":ccDrawSolidPoly"] = {refuse("numberOfPoints > 1", "more points than the one record given")},
}

function pre_call_hook(f)
    local class = f.parent and _global_classes[f.parent.name] and f.parent.name or ""
    local checks = argumentChecks[class .. ":" .. f.lname]
    if not checks then return end
    if checks.code then
        output("  " .. checks.code)
        return
    end
    for _, check in ipairs(checks) do
        if check.reason then
            output('  if (' .. check[1] .. ') tolua_error(tolua_S,"' .. check.reason .. " in function '" ..
                   f.lname .. "'\",NULL);")
        else
            output('  if (' .. check[1] .. ') {')
            output('   tolua_Error tolua_err;')
            output('   tolua_err.index = ' .. check.position .. '; tolua_err.array = 0; tolua_err.type = "' ..
                   check.type .. '";')
            output('   tolua_error(tolua_S,"#ferror in function \'' .. f.lname .. '\'.",&tolua_err);')
            output('  }')
        end
    end
end
