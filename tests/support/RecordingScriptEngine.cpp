/*
 * Implements each script-engine hook by packing its arguments into a Call and handing it to
 * record(). record() appends the call to calls, runs onCall and returns the answer the test stored
 * under that method name, or 0. The two removal hooks also append to their own lists and ignore
 * the answer. reallocateScriptHandler returns fresh ids from nextHandler. callsTo and countOf
 * filter the log by method name.
 */
#include "tests/support/RecordingScriptEngine.h"

namespace tessera::test {

// Returning the raw pointer lets the test set answers and read calls after handing the engine to
// the manager.
RecordingScriptEngine* RecordingScriptEngine::install(ccScriptType type) {
    auto* engine = new RecordingScriptEngine(type);
    CCScriptEngineManager::sharedManager()->setScriptEngine(engine);
    return engine;
}

std::vector<RecordingScriptEngine::Call> RecordingScriptEngine::callsTo(const std::string& method) const {
    std::vector<Call> out;
    for (const Call& c : calls)
        if (c.method == method)
            out.push_back(c);
    return out;
}

int RecordingScriptEngine::countOf(const std::string& method) const {
    int n = 0;
    for (const Call& c : calls)
        n += c.method == method;
    return n;
}

int RecordingScriptEngine::record(Call call) {
    // The call is logged before onCall runs, so a re-entrant hook sees it. onCall gets the
    // by-value parameter, not the vector element, so a nested push that reallocates calls leaves
    // it valid.
    calls.push_back(call);
    if (onCall)
        onCall(call);
    auto it = answers.find(call.method);
    // The answer is looked up after onCall, so onCall can change the answer for the call in
    // progress.
    return it == answers.end() ? 0 : it->second;
}

void RecordingScriptEngine::removeScriptObjectByCCObject(CCObject* object) {
    removedObjects.push_back(object);
    record({"removeScriptObjectByCCObject", 0, 0, 0, "", object, nullptr});
}

void RecordingScriptEngine::removeScriptHandler(int handler) {
    removedHandlers.push_back(handler);
    record({"removeScriptHandler", handler, 0, 0, "", nullptr, nullptr});
}

int RecordingScriptEngine::reallocateScriptHandler(int handler) {
    record({"reallocateScriptHandler", handler, 0, 0, "", nullptr, nullptr});
    // Pre-increment: with the default 1000 the first id returned is 1001, then 1002. The answers
    // map is not consulted.
    return ++nextHandler;
}

int RecordingScriptEngine::executeString(const char* codes) {
    // A null string is logged as "" because std::string cannot be built from a null pointer.
    return record({"executeString", 0, 0, 0, codes ? codes : "", nullptr, nullptr});
}

int RecordingScriptEngine::executeScriptFile(const char* filename) {
    return record({"executeScriptFile", 0, 0, 0, filename ? filename : "", nullptr, nullptr});
}

int RecordingScriptEngine::executeGlobalFunction(const char* functionName) {
    return record({"executeGlobalFunction", 0, 0, 0, functionName ? functionName : "", nullptr, nullptr});
}

int RecordingScriptEngine::executeNodeEvent(CCNode* node, int action) {
    return record({"executeNodeEvent", 0, action, 0, "", node, nullptr});
}

int RecordingScriptEngine::executeMenuItemEvent(CCMenuItem* menuItem) {
    return record({"executeMenuItemEvent", 0, 0, 0, "", menuItem, nullptr});
}

int RecordingScriptEngine::executeNotificationEvent(CCNotificationCenter* center, const char* name) {
    return record({"executeNotificationEvent", 0, 0, 0, name ? name : "", center, nullptr});
}

int RecordingScriptEngine::executeCallFuncActionEvent(CCCallFunc* action, CCObject* target) {
    return record({"executeCallFuncActionEvent", 0, 0, 0, "", action, target});
}

int RecordingScriptEngine::executeSchedule(int handler, float dt, CCNode* node) {
    // The delta goes in dt. Event hooks put their action or event type in code.
    return record({"executeSchedule", handler, 0, dt, "", node, nullptr});
}

int RecordingScriptEngine::executeLayerTouchesEvent(CCLayer* layer, int eventType, CCSet* touches) {
    return record({"executeLayerTouchesEvent", 0, eventType, 0, "", layer, touches});
}

int RecordingScriptEngine::executeLayerTouchEvent(CCLayer* layer, int eventType, CCTouch* touch) {
    return record({"executeLayerTouchEvent", 0, eventType, 0, "", layer, touch});
}

int RecordingScriptEngine::executeLayerKeypadEvent(CCLayer* layer, int eventType) {
    return record({"executeLayerKeypadEvent", 0, eventType, 0, "", layer, nullptr});
}

int RecordingScriptEngine::executeEditBoxEvent(extension::CCEditBox* editBox, int eventType) {
    return record({"executeEditBoxEvent", 0, eventType, 0, "", editBox, nullptr});
}

int RecordingScriptEngine::executeAccelerometerEvent(CCLayer* layer, CCAcceleration* value) {
    return record({"executeAccelerometerEvent", 0, 0, 0, "", layer, value});
}

int RecordingScriptEngine::executeEvent(int handler, const char* eventName, CCObject* source,
                                        const char* sourceTypeName) {
    // Example: eventName "click" with sourceTypeName "CCMenuItem" is logged as "click|CCMenuItem";
    // with no type name, just "click".
    std::string text = eventName ? eventName : "";
    if (sourceTypeName)
        text += std::string("|") + sourceTypeName;
    return record({"executeEvent", handler, 0, 0, text, source, nullptr});
}

bool RecordingScriptEngine::handleAssert(const char* msg) {
    // Any nonzero answer stored for "handleAssert" becomes true.
    return record({"handleAssert", 0, 0, 0, msg ? msg : "", nullptr, nullptr}) != 0;
}

int RecordingScriptEngine::executeTextureEvent(int handler, CCTexture2D* texture) {
    return record({"executeTextureEvent", handler, 0, 0, "", texture, nullptr});
}

}  // namespace tessera::test
