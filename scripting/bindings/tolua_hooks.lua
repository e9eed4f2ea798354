-- Loaded by the generator (tolua++5.1 -L) before it reads a package. Changes what the generated code calls;
-- postprocess.lua finishes the job on the generated text. The generator rewrites every "..." followed by ")"
-- in this file when it loads it, so no varargs here.

-- Engine objects (every class derived from CCObject, declared in this package or not) are pushed through
-- the object-reference mapping. A const-qualified result ("const CCString") stays a plain box.
-- A class declared by a later segment is known by the base its tolua_usertype statement gives (below).
-- Engine classes that results name while their Lua classes are declared by other segments or modules
-- (or not yet): a plain box of one of them would outlive its object. The shader program's class belongs to
-- the shader-program module; the grid's type is declared with its base (types.pkg), so grids go through the
-- mapping too.
local engineObjectsDeclaredElsewhere = {
    CCArray = true, CCDictionary = true, CCSet = true, CCString = true, CCTouch = true, CCCamera = true,
    CCImage = true, CCAnimation = true, CCAnimationFrame = true, CCScene = true, CCDirector = true,
    CCGLProgram = true,
}
local declaredBases
local function isEngineObject(typeName)
    typeName = typeName and typeName:gsub("^const%s+", "")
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
-- Engine object results are never plain boxes otherwise, not even where the package's documents list one
-- (CCPointArray:create and reverse, the CCEaseIn/Out/InOut, CCEaseElastic* and CCEaseBounce* creators,
-- CCLayerRGBA:create, const results such as a CCDictionary's valueForKey): a plain box outlives its object
-- once the frame's pool frees it, and the next call through it reads freed memory.

-- Functions whose engine object result carries a reference the script then owns, by Lua name: the
-- constructors and copies.
local ownedResults = {new = true, copy = true, newCCImage = true}

local currentFunction = nil
function get_push_function(typeName)
    local class = currentFunction and currentFunction.parent and currentFunction.parent.name
    local owned = currentFunction and ownedResults[currentFunction.lname] and isEngineObject(typeName)
    local plain = class and plainBoxResults[class]
    if plain and plain[typeName] then return owned and "tolua_push_owned_plainbox" or "tolua_pushusertype" end
    if isEngineObject(typeName) then return owned and "tolua_push_owned_ccobject" or "tolua_push_ccobject" end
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
    -- The generator strips "static" from mod before the call is written; the holds need to know.
    self.isStatic = string.find(self.mod or "", "^%s*static") ~= nil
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
-- for a free function). Each names a predicate of ScriptGuards.h, called with C expressions over the converted
-- arguments (named as in the package), and the message of the Lua error raised when it is false.
-- The call is refused unless the predicate holds for the arguments.
local function unless(predicate, arguments, reason)
    return {predicate = predicate, arguments = arguments, reason = reason}
end
-- An argument that must not be nil: refused like a failed argument check, with its position and type.
local function requireObject(variable, position, typeName)
    return {predicate = "isGiven", arguments = variable, position = position, type = typeName}
end
-- The same for an argument found by its name in each overload of the function that has it (overloads of one
-- name take it at different places, or not at all).
local function requireNamed(variable, typeName)
    return {named = variable, type = typeName}
end
local argumentChecks = {
    ["CCArray:createWithObject"] = {requireObject("object", 2, "CCObject")},
    ["CCArray:objectAtIndex"] = {unless("isArrayIndex", "self,index", "index out of range")},
    ["CCArray:addObject"] = {requireObject("object", 2, "CCObject")},
    ["CCArray:insertObject"] = {requireObject("object", 2, "CCObject"),
                                unless("isArrayInsertIndex", "self,index", "index out of range")},
    ["CCArray:removeObjectAtIndex"] = {unless("isArrayIndex", "self,index", "index out of range")},
    ["CCArray:fastRemoveObjectAtIndex"] = {unless("isArrayIndex", "self,index", "index out of range")},
    ["CCArray:exchangeObjectAtIndex"] = {unless("areArrayIndexes", "self,index1,index2",
                                                "index out of range")},
    ["CCArray:replaceObjectAtIndex"] = {unless("isArrayIndex", "self,index", "index out of range"),
                                        requireObject("object", 3, "CCObject")},
    ["CCDictionary:setObject"] = {requireObject("object", 2, "CCObject")},
    ["CCDirector:runWithScene"] = {requireObject("scene", 2, "CCScene")},
    ["CCDirector:pushScene"] = {requireObject("scene", 2, "CCScene")},
    ["CCDirector:replaceScene"] = {requireObject("scene", 2, "CCScene")},
    ["CCApplication:delete"] = {unless("isNotSharedApplication", "self",
                                       "the shared application cannot be deleted")},
    ["CCImage:initWithImageData"] = {unless("scriptDataHolds", "tolua_S,2,length",
                                            "length beyond the data")},
    -- A sprite joins a batch node by being added to it; pointing it at another would leave it drawing
    -- through a batch node that does not hold it (and may be freed).
    ["CCSprite:setBatchNode"] = {unless("spriteMayTakeBatchNode", "self,batchNode",
                                        "a sprite takes only the batch node that holds it (or nil)")},
    -- A label's sprites point into the atlas its first init made; a second init would replace it.
    ["CCLabelBMFont:init"] = {unless("isUninitialisedBatchNode", "self", "a label is initialised only once")},
    ["CCNotificationCenter:delete"] = {unless("isNotSharedNotificationCenter", "self",
                                              "the shared notification centre cannot be deleted")},
    -- A script may still hold the box of a shared object that is purged: it is emptied first.
    ["CCFileUtils:purgeFileUtils"] = {
        code = 'tessera::tolua_clear_box_of(tolua_S,CCFileUtils::sharedFileUtils(),"CCFileUtils");'},
    ["CCNotificationCenter:purgeNotificationCenter"] = {
        code = 'tessera::tolua_clear_box_of_shared(tolua_S,CCNotificationCenter::sharedNotificationCenter(),' ..
               '"CCNotificationCenter");'},
    ["CCUserDefault:purgeSharedUserDefault"] = {
        code = 'tessera::tolua_clear_box_of(tolua_S,CCUserDefault::sharedUserDefault(),"CCUserDefault");'},
    -- The menu, the parallax node and the toggle take no null children; a toggle's sub-items are menu items
    -- and its index names one of them.
    ["CCMenu:addChild"] = {requireObject("child", 2, "CCMenuItem")},
    ["CCParallaxNode:addChild"] = {requireObject("child", 2, "CCNode")},
    ["CCMenuItemToggle:addSubItem"] = {requireObject("item", 2, "CCMenuItem"),
                                       unless("isOtherThan", "self,item", "a toggle cannot be its own sub-item")},
    ["CCMenuItemToggle:setSubItems"] = {requireObject("subItems", 2, "CCArray"),
                                        unless("onlyMenuItemsFor", "self,subItems",
                                               "sub-items must be menu items other than the toggle")},
    ["CCMenuItemToggle:setSelectedIndex"] = {
        unless("isSubItemIndex", "self,index", "index out of range")},
    -- The particle batch node takes only particle systems and checks its indexes against its children and atlas.
    ["CCParticleBatchNode:addChild"] = {requireObject("child", 2, "CCNode")},
    ["CCParticleBatchNode:insertChild"] = {requireObject("pSystem", 2, "CCParticleSystem"),
                                           unless("isParticleInsertIndex", "self,index",
                                                  "index out of range")},
    ["CCParticleBatchNode:reorderChild"] = {requireObject("child", 2, "CCNode")},
    ["CCParticleBatchNode:removeChildAtIndex"] = {
        unless("isChildIndex", "self,index", "index out of range")},
    ["CCParticleBatchNode:disableParticle"] = {
        unless("isParticleIndex", "self,particleIndex", "index out of range")},
    ["CCParticleBatchNode:createWithTexture"] = {requireObject("tex", 2, "CCTexture2D")},
    -- A system joins a batch node by being added to it, and then its size is its range of the batch's atlas.
    ["CCParticleSystem:setBatchNode"] = {unless("particleSystemMayTakeBatchNode", "self,batchNode",
                                                "a particle system takes only the batch node that holds it (or nil)")},
    ["CCParticleSystemQuad:setBatchNode"] = {
        unless("particleSystemMayTakeBatchNode", "self,batchNode",
               "a particle system takes only the batch node that holds it (or nil)")},
    ["CCParticleSystem:initWithTotalParticles"] = {
        unless("particleSystemMayResize", "self,numberOfParticles",
               "a particle system in a batch node keeps its particle count")},
    ["CCParticleSystemQuad:setTotalParticles"] = {
        unless("particleSystemMayResize", "self,tp", "a particle system in a batch node keeps its particle count")},
    ["CCProgressTimer:create"] = {requireObject("sp", 2, "CCSprite")},
    -- The scroll view's children go into its container, which takes no null child.
    ["CCScrollView:addChild"] = {requireObject("child", 2, "CCNode")},
    -- The tile-map operations take no null text; a layer is made from its layer and map records.
    ["CCTileMapAtlas:create"] = {requireObject("tile", 2, "string"), requireObject("mapFile", 3, "string")},
    ["CCTMXLayer:propertyNamed"] = {requireObject("propertyName", 2, "string")},
    ["CCTMXLayer:setLayerName"] = {requireObject("layerName", 2, "string")},
    ["CCTMXLayer:create"] = {requireObject("layerInfo", 3, "CCTMXLayerInfo"), requireObject("mapInfo", 4, "CCTMXMapInfo")},
    ["CCTMXObjectGroup:setGroupName"] = {requireObject("groupName", 2, "string")},
    ["CCTMXObjectGroup:propertyNamed"] = {requireObject("propertyName", 2, "string")},
    ["CCTMXObjectGroup:objectNamed"] = {requireObject("objectName", 2, "string")},
    ["CCTMXTiledMap:layerNamed"] = {requireObject("layerName", 2, "string")},
    ["CCTMXTiledMap:objectGroupNamed"] = {requireObject("groupName", 2, "string")},
    ["CCTMXTiledMap:propertyNamed"] = {requireObject("propertyName", 2, "string")},
    ["CCTMXTiledMap:create"] = {requireObject("tmxFile", 2, "string")},
    ["CCTMXTiledMap:createWithXML"] = {requireObject("tmxString", 2, "string"),
                                       requireObject("resourcePath", 3, "string")},
    ["CCTMXMapInfo:setCurrentString"] = {requireObject("text", 2, "string")},
    ["CCTMXMapInfo:setTMXFileName"] = {requireObject("fileName", 2, "string")},
    ["CCTMXMapInfo:startElement"] = {requireObject("name", 3, "string"), requireObject("atts", 4, "string")},
    ["CCTMXMapInfo:endElement"] = {requireObject("name", 3, "string")},
    ["CCTMXMapInfo:textHandler"] = {requireObject("text", 3, "string")},
    ["CCTMXMapInfo:parseXMLFile"] = {requireObject("xmlFilename", 2, "string")},
    ["CCTMXMapInfo:parseXMLString"] = {requireObject("xmlString", 2, "string")},
    ["CCTMXMapInfo:formatWithTMXFile"] = {requireObject("tmxFile", 2, "string")},
    ["CCTMXMapInfo:formatWithXML"] = {requireObject("tmxString", 2, "string"),
                                      requireObject("resourcePath", 3, "string")},
    -- The edit box needs its normal background; a null font name reaches no setter.
    ["CCEditBox:create"] = {requireObject("normalSprite", 3, "CCScale9Sprite")},
    ["CCEditBox:initWithSizeAndBackgroundSprite"] = {requireObject("normalSprite", 3, "CCScale9Sprite")},
    ["CCEditBox:setFont"] = {requireObject("pFontName", 2, "string")},
    ["CCEditBox:setFontName"] = {requireObject("pFontName", 2, "string")},
    ["CCEditBox:setPlaceholderFont"] = {requireObject("pFontName", 2, "string")},
    ["CCEditBox:setPlaceholderFontName"] = {requireObject("pFontName", 2, "string")},
    -- The audio front end takes no null path.
    ["SimpleAudioEngine:preloadBackgroundMusic"] = {requireObject("path", 2, "string")},
    ["SimpleAudioEngine:playBackgroundMusic"] = {requireObject("path", 2, "string")},
    ["SimpleAudioEngine:playEffect"] = {requireObject("path", 2, "string")},
    ["SimpleAudioEngine:preloadEffect"] = {requireObject("path", 2, "string")},
    ["SimpleAudioEngine:unloadEffect"] = {requireObject("path", 2, "string")},
    -- The nine-slice sprite reads no missing file, frame name, frame or batch node; a control no missing touch.
    ["CCScale9Sprite:initWithFile"] = {requireNamed("file", "string")},
    ["CCScale9Sprite:create"] = {requireNamed("file", "string")},
    ["CCScale9Sprite:initWithSpriteFrame"] = {requireNamed("spriteFrame", "CCSpriteFrame")},
    ["CCScale9Sprite:createWithSpriteFrame"] = {requireNamed("spriteFrame", "CCSpriteFrame")},
    ["CCScale9Sprite:initWithSpriteFrameName"] = {requireNamed("spriteFrameName", "string")},
    ["CCScale9Sprite:createWithSpriteFrameName"] = {requireNamed("spriteFrameName", "string")},
    ["CCScale9Sprite:setSpriteFrame"] = {requireNamed("spriteFrame", "CCSpriteFrame")},
    ["CCScale9Sprite:updateWithBatchNode"] = {requireNamed("batchNode", "CCSpriteBatchNode")},
    ["CCControl:getTouchLocation"] = {requireNamed("touch", "CCTouch")},
    ["CCControl:isTouchInside"] = {requireNamed("touch", "CCTouch")},
    ["CCControlSlider:isTouchInside"] = {requireNamed("touch", "CCTouch")},
    ["CCControlSlider:locationFromTouch"] = {requireNamed("touch", "CCTouch")},
    ["CCControlSwitch:locationFromTouch"] = {requireNamed("touch", "CCTouch")},
    ["CCControlPotentiometer:isTouchInside"] = {requireNamed("touch", "CCTouch")},
    -- The services facade hands the services no missing text.
    ["CCommon:openInnerUrl"] = {requireObject("url", 2, "string"), requireObject("title", 3, "string")},
    ["CCommon:setAlarm"] = {requireObject("json", 4, "string")},
    ["CCommon:efun"] = {requireObject("name", 2, "string"), requireObject("args", 3, "string")},
    ["CCommon:purchaseProduct"] = {requireObject("productId", 2, "string")},
    -- A script gives up only the references it holds: the engine's own are never dropped by a script.
    ["CCObject:retain"] = {{code = "tessera::toluafix_add_script_reference(self->m_uID);"}},
    ["CCObject:release"] = {unless("scriptGivesUpReference", "self",
                                   "release beyond the references the script holds (its own retain and new)")},
    ["CCObject:autorelease"] = {unless("scriptGivesUpReference", "self",
                                       "autorelease beyond the references the script holds (its own retain and new)")},
    -- An animate always plays an animation.
    ["CCAnimate:setAnimation"] = {requireObject("animation", 2, "CCAnimation")},
    -- GL takes no null attribute or uniform name.
    ["CCGLProgram:addAttribute"] = {requireObject("attributeName", 2, "string")},
    [":CCGetUniformLocation"] = {requireObject("program", 1, "CCGLProgram"), requireObject("name", 2, "string")},
    [":ccDrawPoints"] = {unless("isOneRecordCount", "numberOfPoints", "more points than the one record given")},
    [":ccDrawPoly"] = {unless("isOneRecordCount", "numberOfPoints", "more points than the one record given")},
    [":ccDrawSolidPoly"] = {unless("isOneRecordCount", "numberOfPoints", "more points than the one record given")},
}

-- The engine's own arrays are read by scripts, never changed by them.
for _, method in ipairs({"addObject", "addObjectsFromArray", "insertObject", "removeLastObject", "removeObject",
                         "removeObjectAtIndex", "removeObjectsInArray", "removeAllObjects", "fastRemoveObject",
                         "fastRemoveObjectAtIndex", "exchangeObject", "exchangeObjectAtIndex", "reverseObjects",
                         "reduceMemoryFootprint", "replaceObjectAtIndex"}) do
    local checks = argumentChecks["CCArray:" .. method] or {}
    table.insert(checks, 1, unless("arrayChangeableByScript", "self", "the engine's own array cannot be changed"))
    argumentChecks["CCArray:" .. method] = checks
end

-- Parameters that size an allocation, by name: a script asks for at most kMostScriptSize of them.
local sizeParameters = {capacity = true, segments = true}

-- Whether a class is a tiled grid effect (its grid holds four vertices a cell).
local function isTiledEffect(className)
    local seen = {}
    while className and className ~= "" and not seen[className] do
        if className == "CCTiledGrid3DAction" then return true end
        seen[className] = true
        local class = _global_classes[className]
        className = class and class.btype
    end
    return false
end

-- The sizes of the grid effects become grids, arrays and loops: beyond what a grid of the effect's kind can
-- draw they are refused before the engine sees them.
local function gridSizeCheck(f, class, argument)
    local reason = "grid size beyond what a grid can draw in function '" .. f.lname .. "'"
    if argument.name == "gridSize" then
        return 'tessera::isDrawableGridSize(gridSize,' .. (isTiledEffect(class) and "true" or "false") .. ')', reason
    end
    if (class == "CCSplitRows" and argument.name == "rows") or (class == "CCSplitCols" and argument.name == "cols") then
        return 'tessera::isDrawableGridLine(' .. argument.name .. ')', reason
    end
end

-- The class a generated function belongs to ("" for a free function, whose parent is the package, which may
-- share its name with a class).
local function classNameOf(f)
    return f.parent and f.parent.classtype == "class" and _global_classes[f.parent.name] and f.parent.name or ""
end

function pre_call_hook(f)
    local class = classNameOf(f)
    for _, argument in ipairs(f.args or {}) do
        if sizeParameters[argument.name] and argument.ptr == "" then
            output('  if (!tessera::isScriptSize(' .. argument.name .. ')) tolua_error(tolua_S,"' .. argument.name ..
                   " beyond the most a script may ask for in function '" .. f.lname .. "'\",NULL);")
        end
        local predicate, reason = gridSizeCheck(f, class, argument)
        if predicate then output('  if (!' .. predicate .. ') tolua_error(tolua_S,"' .. reason .. '",NULL);') end
    end
    local checks = argumentChecks[class .. ":" .. f.lname]
    if not checks then return end
    if checks.code then
        output("  " .. checks.code)
        return
    end
    for _, listed in ipairs(checks) do
        local check = listed
        if listed.named then
            check = nil
            for i, argument in ipairs(f.args or {}) do
                if argument.name == listed.named then check = requireObject(argument.name, i + 1, listed.type) end
            end
        end
        if not check then
            -- This overload has no such argument.
        elseif check.code then
            output("  " .. check.code)
        elseif check.position then
            output('  if (!tessera::' .. check.predicate .. '(' .. check.arguments .. ')) {')
            output('   tolua_Error tolua_err;')
            output('   tolua_err.index = ' .. check.position .. '; tolua_err.array = 0; tolua_err.type = "' ..
                   check.type .. '";')
            output('   tolua_error(tolua_S,"#ferror in function \'' .. f.lname .. '\'.",&tolua_err);')
            output('  }')
        else
            output('  if (!tessera::' .. check.predicate .. '(' .. check.arguments .. ')) tolua_error(tolua_S,"' ..
                   check.reason .. " in function '" .. f.lname .. "'\",NULL);")
        end
    end
end

-- Calls that leave a reference with the caller credit it to the script, which may then give it back
-- (release, autorelease, delete); results that carry one are credited by their push (ownedResults). Each
-- names the function of ScriptGuards.h that finds, before the call, the object whose reference the call
-- hands over (null when it hands over none), with C expressions over the converted arguments.
local handedToCaller = {
    -- A removal with the release flag false keeps the array's retain for the caller.
    ["CCArray:removeObject"] = {find = "arrayObjectKeptByRemoval", arguments = "self,object,releaseObj"},
    ["CCArray:removeObjectAtIndex"] = {find = "arrayEntryKeptByRemoval", arguments = "self,index,releaseObj"},
    ["CCArray:removeLastObject"] = {find = "arrayLastKeptByRemoval", arguments = "self,releaseObj"},
}

local function handedToCallerBy(f)
    local class = classNameOf(f)
    return handedToCaller[class .. ":" .. f.lname]
end

local checkedPreCall = pre_call_hook
function pre_call_hook(f)
    checkedPreCall(f)
    local handed = handedToCallerBy(f)
    if handed then
        output("  CCObject* tolua_handed = tessera::" .. handed.find .. "(" .. handed.arguments .. ");")
    end
end

-- The receiver and the engine object arguments are held for the call (tolua_held, tolua_support.h). Not for
-- the calls that read or end the receiver's count: retainCount answers as before, and delete frees at once.
local unheldMethods = {retainCount = true, isSingleReference = true, delete = true}
-- Declared to the scripts but never defined by the engine, which passes it as null.
local undefinedClasses = {CCEvent = true}

local function holdsForCall(f)
    local className = classNameOf(f)
    local held = {}
    if className ~= "" and not f.isStatic and f.name ~= "new" and not unheldMethods[f.lname] and isEngineObject(className) then
        held[#held + 1] = "self"
    end
    for _, argument in ipairs(f.args or {}) do
        if argument.ptr == "*" and (argument.dim or "") == "" and isEngineObject(argument.type) and
           not undefinedClasses[argument.type] then
            held[#held + 1] = argument.name
        end
    end
    return held
end

local handingPreCall = pre_call_hook
function pre_call_hook(f)
    handingPreCall(f)
    for i, name in ipairs(holdsForCall(f)) do
        output("  tessera::CCKeepAlive tolua_hold_" .. i .. "(tessera::tolua_held(" .. name .. "));")
    end
end

function post_call_hook(f)
    if handedToCallerBy(f) then
        output("  if (tolua_handed) tessera::toluafix_add_script_reference(tolua_handed->m_uID);")
    end
end
