-- Second pass over the generator's output: rewrites conversions and pushes to the helpers of
-- tolua_support.h and splits the bindings into several translation units.
-- Usage: lua5.1 postprocess.lua <generated.cpp> <output folder> <package name> <number of parts>
-- Writes <name>_decls.h, <name>_1.cpp .. <name>_<n>.cpp (the binding functions) and <name>_open.cpp (the
-- type registration and the package opener).

local input, outdir, name, parts = arg[1], arg[2], arg[3], tonumber(arg[4])
assert(input and outdir and name and parts and parts >= 1, "usage: postprocess.lua <in> <outdir> <name> <parts>")

local file = assert(io.open(input, "rb"))
local text = file:read("*a")
file:close()

local function fail(message)
    io.stderr:write("postprocess.lua: " .. input .. ": " .. message .. "\n")
    os.exit(1)
end

local function replace(pattern, replacement)
    local count
    text, count = text:gsub(pattern, replacement)
    return count
end

-- LUA_FUNCTION is a check and a conversion, not a type the scripts see.
replace('\n tolua_usertype%(tolua_S,"LUA_FUNCTION"%);', "")
replace("%*%(%(LUA_FUNCTION%*%)%s*toluafix_ref_function%(", "((LUA_FUNCTION) toluafix_ref_function(")

-- Every number reaches the engine through the one saturating conversion.
local function numberType(t)
    return (t:gsub("^%s*const%s+", ""):gsub("%s+$", ""))
end
replace("%(%(([%w_:<> ]-)%)%s*%(int%)%s*tolua_tonumber%(", function(t)
    return "((" .. t .. ") tessera::tolua_tonumber_as<" .. numberType(t) .. ">("
end)
replace("%(%(([%w_:<> ]-)%)%s*tolua_tonumber%(", function(t)
    return "((" .. t .. ") tessera::tolua_tonumber_as<" .. numberType(t) .. ">("
end)
replace("tolua_index = %(int%)tolua_tonumber%(", "tolua_index = tessera::tolua_tonumber_as<int>(")
if text:find("[^_]tolua_tonumber%(tolua_S") and not text:find("tolua_tonumber_as") then
    -- Only reached if the generator's output format changed under us.
    fail("number conversions were not rewritten")
end

-- Pointer results go through a checked cast, not the generator's C cast: a result declared narrower than
-- the engine's return type is tested for the declared class.
local resultCount = replace("\n(%s*)([%w_:]+)%* tolua_ret = %(%2%*%)%s*([^\n]-);\n", function(indent, t, call)
    return "\n" .. indent .. t .. "* tolua_ret = tessera::tolua_result_as<" .. t .. ">(" .. call .. ");\n"
end)
if text:find("tolua_ret = %(([%w_:]+)%*%)") then fail("pointer results were not rewritten") end

-- Field accessors are reachable as plain functions (rawget(Class, ".get").x): their receiver is checked
-- for the class like a method's, and anything else is an invalid 'self'.
do
    local lines, current = {}, nil
    for line in (text .. "\n"):gmatch("([^\n]*)\n") do
        local fn = line:match("^int (tolua_[gs]et_[%w_]+) ?%(lua_State%* tolua_S%)") or
                   line:match("^static int (tolua_[gs]et_[%w_]+) ?%(lua_State%* tolua_S%)")
        if fn then current = fn elseif line:match("^}") then current = nil end
        if current then
            line = line:gsub("^(%s*)([%w_:]+)%* self = %(%2%*%)%s*tolua_tousertype%(tolua_S,1,0%);",
                             '%1%2* self = (%2*) tessera::tolua_receiver(tolua_S,TOLUA_CLASS_KEY("const %2"));')
            -- Position 1 is read as a table only when it is a proxy of this very array.
            line = line:gsub("^(%s*)lua_rawget%(tolua_S,1%);$", function(indent)
                return indent .. "tessera::tolua_array_self(tolua_S," .. current:gsub("^tolua_set_", "tolua_get_") .. ");"
            end)
            -- An array's proxy table names its owner; only the address of a live box of the class is taken.
            line = line:gsub("^(%s*)self = %(([%w_:]+)%*%)%s*lua_touserdata%(tolua_S,%-1%);",
                             '%1self = (%2*) tessera::tolua_array_owner(tolua_S,"%2");\n' ..
                             '%1if (!self) tolua_error(tolua_S,"invalid \'self\' in accessing array",NULL);')
        end
        lines[#lines + 1] = line
    end
    text = table.concat(lines, "\n")
end

-- Boxes, numbers and the end of the arguments are read through the cheaper equivalents.
replace("([^%w_:])tolua_tousertype%(tolua_S,", "%1tessera::tolua_tobox(tolua_S,")
replace("([^%w_:])tolua_isnumber%(tolua_S,", "%1tessera::tolua_is_number(tolua_S,")
replace("([^%w_:])tolua_isnoobj%(tolua_S,", "%1tessera::tolua_is_noobj(tolua_S,")

-- The box of an engine object's other base (node.__CCRGBAProtocol__) points into the object: it is emptied
-- with the object's own box.
replace("tolua_pushusertype%(tolua_S,%(void%*%)static_cast<([%w_:]+)%*>%(self%), \"([%w_:]+)\"%);",
        'tessera::tolua_push_other_base(tolua_S,self,static_cast<%1*>(self),"%2");')

-- A record field of record type is a box pointing into its owner: the owner is kept alive with it.
replace("tolua_pushusertype%(tolua_S,%(void%*%)&self%->", "tessera::tolua_push_field(tolua_S,(void*)&self->")

-- Engine objects keep their static type on the way to the reference mapping.
replace("tolua_push_ccobject%(tolua_S,%(void%*%)", "tessera::tolua_push_ccobject(tolua_S,")
replace("tolua_push_owned_ccobject%(tolua_S,%(void%*%)", "tessera::tolua_push_owned_ccobject(tolua_S,")
replace("tolua_push_owned_plainbox%(tolua_S,%(void%*%)", "tessera::tolua_push_owned_plainbox(tolua_S,")

-- Collectors release engine objects instead of freeing them; delete also empties a freed record's box.
local deleteCount = 0
text = text:gsub("(/%* method: delete of class [^\n]*\n.-)Mtolua_delete%(self%);", function(head)
    deleteCount = deleteCount + 1
    return head .. "tessera::tolua_delete(tolua_S,self);"
end)
text = text:gsub("(int tolua_collect_([%w_]+) %(lua_State%* tolua_S%)%s*{[^}]-)Mtolua_delete%(self%);",
                 function(head, class) return head .. 'tessera::tolua_collect(tolua_S,self,"' .. class .. '");' end)
if text:find("Mtolua_delete") then fail("a collector or delete was not rewritten") end
-- A collector reads its argument only once it is known to be a box of its class (or of the const view).
local _, collectorCount = text:gsub("int tolua_collect_[%w_]+ %(lua_State%* tolua_S%)", "")
local boxCount
text, boxCount = text:gsub("(int tolua_collect_([%w_]+) %(lua_State%* tolua_S%)%s*{%s*([%w_:]+)%* self = %(%3%*%))%s*" ..
                           "tessera::tolua_tobox%(tolua_S,1,0%);",
                           function(head, class) return head .. ' tessera::tolua_collector_box(tolua_S,"' .. class .. '");' end)
if boxCount ~= collectorCount then fail("a collector's argument was not rewritten") end

-- Split: prelude | collectors | type registration | binding functions | opener.
local collectStart = text:find("/%* function to release collected object via destructor %*/", 1, false)
local typesStart = text:find("/%* function to register type %*/")
local openStart = text:find("/%* Open function %*/")
if not typesStart or not openStart then fail("unexpected generator output") end
local preludeEnd = (collectStart or typesStart) - 1
local prelude = text:sub(1, preludeEnd)
local collectors = collectStart and text:sub(collectStart, typesStart - 1) or ""

-- The type registration runs to the first binding function.
local firstBlock = text:find("\n/%* method:", typesStart)
local firstFunction = text:find("\n/%* function:", typesStart)
local firstGet = text:find("\n/%* get function:", typesStart)
local blocksStart = openStart
for _, position in ipairs({firstBlock, firstFunction, firstGet}) do
    if position and position < blocksStart then blocksStart = position end
end
local types = text:sub(typesStart, blocksStart - 1)
local body = text:sub(blocksStart, openStart - 1)
local opener = text:sub(openStart)
-- The tolua++ run-time's own functions that trust their arguments are replaced once the package is open.
local checkedOpener, openerCount = opener:gsub("\n tolua_endmodule%(tolua_S%);\n return 1;\n}",
    "\n tolua_endmodule(tolua_S);\n tessera::tolua_open_checked_module(tolua_S);\n" ..
    " tessera::tolua_reset_class_cache(tolua_S);\n return 1;\n}", 1)
if openerCount ~= 1 then fail("the package opener has an unexpected shape") end
opener = checkedOpener

-- The checked cast learns from the package what each of its classes is: an engine class's test of an object's
-- real class, a record's size (CheckedToluaModule.h).
do
    local facts, seen = {}, {}
    for cname in opener:gmatch('tolua_cclass%(tolua_S,"[^"]*","([^"]+)"') do
        if not seen[cname] then
            seen[cname] = true
            facts[#facts + 1] = ' tessera::tolua_register_class_facts<' .. cname .. '>("' .. cname .. '");'
        end
    end
    local factsOpener, factsCount = opener:gsub("\n tolua_reg_types%(tolua_S%);\n",
        function() return "\n tolua_reg_types(tolua_S);\n" .. table.concat(facts, "\n") .. "\n" end, 1)
    if factsCount ~= 1 then fail("the package opener registers no types") end
    opener = factsOpener
end

-- Binding functions, one block each, closed by the generator's TOLUA_DISABLE guard.
local blocks = {}
local position = 1
while true do
    local first, last = body:find("#endif //#ifndef TOLUA_DISABLE\n", position, true)
    if not first then break end
    blocks[#blocks + 1] = body:sub(position, last)
    position = last + 1
end
if body:sub(position):find("%S") then fail("text after the last binding function") end

-- An overload that hands a failed call on to the next one first compares the argument count with the range
-- its checks allow: a count outside it fails them all anyway (a missing argument fails every check that has
-- no default, one more fails tolua_isnoobj), so e.g. setPosition(x, y) does not first test x as a point.
-- The last overload of a name raises the error with its checks' record, so it keeps them whole.
local function argumentRange(condition)
    local least, most = 0, nil
    for fn, index, rest in condition:gmatch("([%w_]+)%(tolua_S,(%d+),([^()]-)&tolua_err%)") do
        index = tonumber(index)
        if fn == "tolua_isnoobj" or fn == "tolua_is_noobj" then
            most = index - 1
        elseif fn ~= "tolua_isvaluenil" then
            local def = rest:match("(%d+),$")
            if not def then return nil end
            if def == "0" and index > least then least = index end
        end
    end
    if most and least <= most then return least, most end
    return nil
end
local chained, counted = 0, 0
for i, block in ipairs(blocks) do
    if block:find("\ntolua_lerror:\n return tolua_[%w_]+%(tolua_S%);\n") then
        chained = chained + 1
        blocks[i] = block:gsub("\n tolua_Error tolua_err;\n if %(\n(.-)\n %)\n  goto tolua_lerror;\n",
            function(condition)
                local least, most = argumentRange(condition)
                local range = ""
                if least then
                    counted = counted + 1
                    range = "\n {\n  const int tolua_argc = lua_gettop(tolua_S);\n" ..
                            "  if (tolua_argc < " .. least .. " || tolua_argc > " .. most .. ") goto tolua_lerror;\n }"
                end
                return "\n tolua_Error tolua_err;" .. range .. "\n if (\n" .. condition .. "\n )\n  goto tolua_lerror;\n"
            end, 1)
    end
end

-- Only reached if the checks were renamed under the count's reading of them.
if chained > 0 and counted == 0 then fail("no overload got its argument count") end

-- Functions shared across the parts get external linkage inside the package's namespace.
local namespace = "tolua_" .. name
local declarations = {}
local function externalise(chunk)
    return (chunk:gsub("\nstatic int ([%w_]+)%s*%(lua_State%* tolua_S%)", function(fn)
        declarations[#declarations + 1] = "int " .. fn .. "(lua_State* tolua_S);"
        return "\nint " .. fn .. " (lua_State* tolua_S)"
    end))
end
collectors = externalise(collectors)
for i, block in ipairs(blocks) do blocks[i] = externalise(block) end

local support = '#include "scripting/bindings/tolua_support.h"\n'
prelude = prelude:gsub('#include "tolua%+%+%.h"\n', '#include "tolua++.h"\n' .. support, 1)
prelude = prelude .. "\nusing namespace tessera;\n"

local function write(path, content)
    local out = assert(io.open(path, "wb"))
    out:write(content)
    out:close()
end

local header = "// Generated from the " .. name .. " package; do not edit.\n"
write(outdir .. "/" .. name .. "_decls.h", header .. "#pragma once\n\nnamespace " .. namespace .. " {\n" ..
      table.concat(declarations, "\n") .. "\n}  // namespace " .. namespace .. "\n")

-- Parts of about equal size, in the generator's order.
local total = #collectors
for _, block in ipairs(blocks) do total = total + #block end
local target = total / parts
local partTexts = {}
for i = 1, parts do partTexts[i] = {} end
local current, size = 1, #collectors
partTexts[1][1] = collectors
for _, block in ipairs(blocks) do
    if size >= target * current and current < parts then current = current + 1 end
    table.insert(partTexts[current], block)
    size = size + #block
end

-- Type checks name their type through a key numbered once per process (tolua_support.h), one table of keys
-- per part.
local function withClassKeys(partText)
    local keys, indexOf = {}, {}
    local function key(typeName)
        if not indexOf[typeName] then
            keys[#keys + 1] = typeName
            indexOf[typeName] = #keys - 1
        end
        return "tolua_class_keys[" .. indexOf[typeName] .. "]"
    end
    partText = partText:gsub('([^%w_])tolua_isusertype%(tolua_S,(%d+),"([^"]+)",', function(before, index, typeName)
        return before .. "tessera::tolua_is_class(tolua_S," .. index .. "," .. key(typeName) .. ","
    end)
    partText = partText:gsub('TOLUA_CLASS_KEY%("([^"]+)"%)', key)
    if partText:find("tolua_isusertype%(") then fail("a type check was not rewritten") end
    if #keys == 0 then return partText end
    local lines = {}
    for _, typeName in ipairs(keys) do lines[#lines + 1] = '    tessera::ClassKey("' .. typeName .. '"),' end
    return "namespace {\nconst tessera::ClassKey tolua_class_keys[] = {\n" .. table.concat(lines, "\n") ..
           "\n};\n}  // namespace\n" .. partText
end

local decls = '#include "' .. name .. '_decls.h"\n'
for i = 1, parts do
    write(outdir .. "/" .. name .. "_" .. i .. ".cpp", header .. prelude .. decls .. "\nnamespace " ..
          namespace .. " {\n" .. withClassKeys(table.concat(partTexts[i])) .. "\n}  // namespace " .. namespace ..
          "\n")
end
write(outdir .. "/" .. name .. "_open.cpp", header .. prelude .. decls .. "using namespace " .. namespace ..
      ";\n\n" .. types .. opener)
