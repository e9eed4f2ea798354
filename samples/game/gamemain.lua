-- Tessera's sample game: a title screen with sprites, a particle effect, a label and a Play button (with title
-- music and a tap sound); the button splits the title screen apart into a play screen where a gem wobbles in and
-- moves back and forth over a scrolling tile map. Design size 640 x 960 points (origin bottom left).
-- Each screen it reaches is written to "sample_state.txt" in the writable folder, so runs can be checked.

-- Script errors come here (the host also logs them).
function __G__TRACKBACK__(message)
    if CCLuaLog then
        CCLuaLog("LUA ERROR: " .. tostring(message))
    end
    return message
end

local director = CCDirector:sharedDirector()
local fileUtils = CCFileUtils:sharedFileUtils()
local audio = SimpleAudioEngine:sharedEngine()
-- Sound events (the project "sample.fev" in pkres): the scripts drive their fades once a frame.
local sound = CSound:sharedSound()
director:getScheduler():scheduleScriptFunc(function() sound:update() end, 0, false)

local function record(state)
    local f = io.open(fileUtils:getWritablePath() .. "sample_state.txt", "a")
    if f then
        f:write(state, "\n")
        f:close()
    end
    CCLuaLog("sample: " .. state)
end

local function playScene()
    local scene = CCScene:create()
    scene:addChild(CCLayerColor:create(ccc4(20, 70, 40, 255)))

    -- A meadow 960 points wide scrolls under the gem, a third of its width each way.
    local meadow = CCTMXTiledMap:create("meadow.tmx")
    if meadow then
        meadow:setPosition(ccp(0, 40))
        local scroll = CCMoveBy:create(6.0, ccp(-320, 0))
        local there = CCArray:create()
        there:addObject(scroll)
        there:addObject(scroll:reverse())
        meadow:runAction(CCRepeatForever:create(CCSequence:create(there)))
        scene:addChild(meadow)
    end

    local gem = CCSprite:create("gem.png")
    gem:setPosition(ccp(160, 480))
    local there = CCMoveBy:create(1.0, ccp(320, 0))
    local arr = CCArray:create()
    arr:addObject(there)
    arr:addObject(there:reverse())
    gem:runAction(CCRepeatForever:create(CCSequence:create(arr)))
    -- The gem wobbles as if seen through water while the screen comes in, then is drawn plainly again.
    gem:runAction(CCSequence:createWithTwoActions(CCLiquid:create(0.3, CCSizeMake(16, 24), 1, 8), CCStopGrid:create()))
    scene:addChild(gem)

    CCLuaLog("sample: event chime " .. sound:playSound(1, "chime", "sample", 100, CHANNEL_ALL))

    local label = CCLabelTTF:create("Playing", "DejaVu Sans", 48)
    label:setPosition(ccp(320, 860))
    scene:addChild(label)
    return scene
end

local function titleScene()
    local scene = CCScene:create()
    scene:addChild(CCLayerColor:create(ccc4(20, 30, 60, 255)))

    local hero = CCSprite:create("hero.png")
    hero:setPosition(ccp(160, 700))
    scene:addChild(hero)

    local gem = CCSprite:create("gem.png")
    gem:setPosition(ccp(480, 700))
    gem:runAction(CCRepeatForever:create(CCRotateBy:create(2.0, 360)))
    scene:addChild(gem)

    -- A glowing sun effect beside the button: one of the ready-made particle systems.
    local sun = CCParticleSun:create()
    sun:setPosition(ccp(520, 470))
    sun:setStartSize(90)
    scene:addChild(sun)

    local title = CCLabelTTF:create("Tessera", "DejaVu Sans", 64)
    title:setPosition(ccp(320, 880))
    scene:addChild(title)

    -- What the device services say: the system's name, and a chat line as the chat filter lets it through
    -- (pkres/replace_re.txt masks one word).
    local system = CCommon:getOs() or "unknown system"
    local chat = CCommon:efun("filter_chat", "what a darn fine day")
    CCLuaLog("sample: os " .. system .. ", chat " .. chat)
    local services = CCLabelTTF:create(system .. ": " .. chat, "DejaVu Sans", 24)
    services:setPosition(ccp(320, 150))
    scene:addChild(services)

    -- The Play button: a control button over nine-slice backgrounds (the pressed look while a finger is on it).
    -- A button claims a touch only when its touch handler accepts it.
    local caption = CCLabelTTF:create("Play", "DejaVu Sans", 40)
    caption:setColor(ccc3(90, 50, 0))
    local play = CCControlButton:create(caption, CCScale9Sprite:create("button.png"))
    play:setBackgroundSpriteForState(CCScale9Sprite:create("button_pressed.png"), CCControlStateHighlighted)
    play:setPreferredSize(CCSizeMake(240, 80))
    play:setPosition(ccp(320, 300))
    play:registerScriptTouchHandler(function(phase) return true end)
    play:addHandleOfControlEvent(function(name, sender)
        audio:playEffect("tap.wav")
        record("tap play")
        director:replaceScene(CCTransitionSplitCols:create(0.3, playScene()))
        record("scene play")
    end, CCControlEventTouchUpInside)
    scene:addChild(play)
    audio:playBackgroundMusic("title.ogg", true)
    return scene
end

function ApplicationDidEnterBackground()
    record("background")
end

function ApplicationWillEnterForeground()
    record("foreground")
end

director:runWithScene(titleScene())
record("scene title")
