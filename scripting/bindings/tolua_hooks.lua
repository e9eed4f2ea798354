-- Loaded by the generator (tolua++5.1 -L) before it reads a package. Changes what the generated code calls;
-- postprocess.lua finishes the job on the generated text. The generator rewrites every "..." followed by ")"
-- in this file when it loads it, so no varargs here.

-- Engine objects (every class derived from CCObject, declared in this package or not) are pushed through
-- the object-reference mapping. A const-qualified result ("const CCString") stays a plain box.
-- Engine classes that results name while their Lua classes are declared by other segments or modules
-- (or not yet): a plain box of one of them would outlive its object. The grid and the shader program stay
-- plain boxes by design.
local engineObjectsDeclaredElsewhere = {
    CCArray = true, CCDictionary = true, CCSet = true, CCString = true, CCTouch = true, CCCamera = true,
    CCImage = true, CCAnimation = true, CCAnimationFrame = true, CCScene = true, CCDirector = true,
}

local function isEngineObject(typeName)
    if typeName == "CCObject" or engineObjectsDeclaredElsewhere[typeName] then return true end
    local class = _global_classes[typeName]
    while class do
        if class.btype == "CCObject" then return true end
        class = _global_classes[class.btype]
    end
    return false
end

function get_push_function(typeName)
    if isEngineObject(typeName) then return "tolua_push_ccobject" end
    return _push_functions[typeName] or "tolua_pushusertype"
end

-- A Lua function argument is checked as a function and converted to a handler id.
_is_functions["LUA_FUNCTION"] = "toluafix_isfunction"
_to_functions["LUA_FUNCTION"] = "toluafix_ref_function"

-- The "invalid 'self'" error names the operation by its Lua name (endToLua, not end), like every other
-- error of the binding.
local currentFunction = nil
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
