/*
 * Simulates a store: each question rereads the JSON settings file into a Settings value, and each
 * request is queued as a Pending record stamped with the turn it falls due. addPayment queues two
 * updates for one transaction, startProductsRequest queues an answer, and adding an observer while
 * transactions remain unfinished queues a redelivery. pump advances the turn and delivers what is
 * due: first the updates, which are settled into the unfinished list and sent to every observer
 * together, then redeliveries and product answers. finishTransaction moves a transaction from the
 * unfinished list to the finished ids, which tests read back.
 */
#include "platform/host/simulated/SimulatedStore.h"

#include <algorithm>
#include <fstream>
#include <iterator>
#include <sstream>
#include <utility>

#include <nlohmann/json.hpp>

#include "engine/base/CCFileUtils.h"
#include "engine/base/CCLog.h"

namespace tessera::host {

namespace {

using nlohmann::json;

// Reads key as text; an absent key or a value of another JSON type gives an empty string, which
// callers treat as not given.
std::string textMember(const json& object, const char* key) {
    auto it = object.find(key);
    return it != object.end() && it->is_string() ? it->get<std::string>() : std::string();
}

}  // namespace

SimulatedStore::SimulatedStore(std::string settingsPath) : m_settingsPath(std::move(settingsPath)) {}

// A path given to the constructor is used as is; otherwise the writable folder is asked again at
// every read.
std::string SimulatedStore::settingsPath() const {
    if (!m_settingsPath.empty())
        return m_settingsPath;
    return CCFileUtils::sharedFileUtils()->getWritablePath() + "store.json";
}

// Linear search in file order, so when the file lists one id twice the first entry wins.
const SimulatedStore::Entry* SimulatedStore::Settings::find(const std::string& id) const {
    for (const Entry& e : entries)
        if (e.product.identifier == id)
            return &e;
    return nullptr;
}

// Settings starts open with payments allowed; a missing file or one that does not parse returns it
// unchanged, so both behave as no file. Only a parsed JSON object closes the catalogue, after
// which only listed products are known.
SimulatedStore::Settings SimulatedStore::readSettings() const {
    Settings s;
    const std::string path = settingsPath();
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return s;
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    json doc = json::parse(text, nullptr, false);
    if (doc.is_discarded() || !doc.is_object()) {
        CCLog("store: %s is not a JSON object; the catalogue stays open", path.c_str());
        return s;
    }
    s.open = false;
    auto allowed = doc.find("canMakePayments");
    if (allowed != doc.end() && allowed->is_boolean())
        s.canMakePayments = allowed->get<bool>();
    auto error = doc.find("productsRequestError");
    if (error != doc.end() && error->is_string()) {
        s.requestFails = true;
        s.requestError = error->get<std::string>();
    }
    auto products = doc.find("products");
    if (products != doc.end() && products->is_array()) {
        for (const json& p : *products) {
            // An entry without a text id is skipped alone, so the rest of the catalogue still
            // loads.
            if (!p.is_object() || !p.contains("id") || !p["id"].is_string()) {
                CCLog("store: %s: a product without a text \"id\" is skipped", path.c_str());
                continue;
            }
            Entry e;
            e.product.identifier = p["id"].get<std::string>();
            e.product.title = textMember(p, "title");
            e.product.description = textMember(p, "description");
            e.product.price = textMember(p, "price");
            // An empty or missing outcome keeps the entry's default of purchased.
            std::string outcome = textMember(p, "outcome");
            if (!outcome.empty())
                e.outcome = outcome;
            // A present receipt key, even null, replaces the made-up receipt: text is used as is,
            // and any other value means an empty receipt.
            auto receipt = p.find("receipt");
            if (receipt != p.end()) {
                e.receiptGiven = true;
                e.hasReceipt = receipt->is_string();
                if (e.hasReceipt)
                    e.receipt = receipt->get<std::string>();
            }
            e.error = textMember(p, "error");
            s.entries.push_back(std::move(e));
        }
    }
    return s;
}

bool SimulatedStore::canMakePayments() { return readSettings().canMakePayments; }

// Null and already-added observers are ignored. An observer added while transactions are still
// unfinished is scheduled to get all of them again at the next pump.
void SimulatedStore::addTransactionObserver(StoreObserver* observer) {
    if (!observer || std::find(m_observers.begin(), m_observers.end(), observer) != m_observers.end())
        return;
    m_observers.push_back(observer);
    if (!m_unfinished.empty()) {
        Pending p;
        p.due = m_turn + 1;
        p.kind = Pending::Redeliver;
        p.observer = observer;
        m_pending.push_back(std::move(p));
    }
}

// Also clears the observer from queued redeliveries, so pump skips them instead of calling it.
void SimulatedStore::removeTransactionObserver(StoreObserver* observer) {
    m_observers.erase(std::remove(m_observers.begin(), m_observers.end(), observer), m_observers.end());
    for (Pending& p : m_pending)
        if (p.observer == observer)
            p.observer = nullptr;
}

// Every call is recorded in m_payments and takes a fresh id from the counter. Example at turn 3:
// the first update falls due at turn 4 and the outcome at turn 5, so two pumps pass before the
// outcome arrives.
void SimulatedStore::addPayment(const std::string& productIdentifier, int quantity) {
    m_payments.push_back(productIdentifier);
    Settings s = readSettings();
    StoreTransaction t;
    t.identifier = std::to_string(m_nextTransaction++);
    t.productIdentifier = productIdentifier;
    t.quantity = quantity;
    Pending purchasing;
    purchasing.due = m_turn + 1;
    // Copied before the state and outcome are filled in, so this first update carries the
    // transaction's initial state.
    purchasing.transaction = t;
    m_pending.push_back(purchasing);

    // With no file every id is purchased; with a file an unlisted id has no entry, takes the
    // unknown path and fails as an unknown product.
    const Entry* e = s.open ? nullptr : s.find(productIdentifier);
    std::string outcome = s.open ? "purchased" : e ? e->outcome : "unknown";
    if (outcome == "purchased" || outcome == "restored") {
        t.state = outcome == "purchased" ? StoreTransaction::Purchased : StoreTransaction::Restored;
        // Made-up receipt: transaction 7 of com.game.gold gives
        // {"transaction-id":"7","product-id":"com.game.gold"}.
        std::string receipt =
            "{\"transaction-id\":\"" + t.identifier + "\",\"product-id\":\"" + productIdentifier + "\"}";
        if (e && e->receiptGiven)
            receipt = e->hasReceipt ? e->receipt : std::string();
        t.receipt.assign(receipt.begin(), receipt.end());
    } else if (outcome == "cancelled") {
        t.state = StoreTransaction::Failed;
        t.errorCode = StoreTransaction::kErrorPaymentCancelled;
        t.errorDescription = e && !e->error.empty() ? e->error : "Cancelled";
    } else {
        // Failed and unknown fail quietly; any other outcome text is logged first and then fails
        // the same way.
        if (outcome != "failed" && outcome != "unknown")
            CCLog("store: outcome \"%s\" of %s is not purchased, failed, cancelled or restored; it fails",
                  outcome.c_str(), productIdentifier.c_str());
        t.state = StoreTransaction::Failed;
        t.errorCode = StoreTransaction::kErrorUnknown;
        // The file's error text wins; otherwise a listed product reads as a connection failure and
        // an unlisted one as an unknown product.
        t.errorDescription = e && !e->error.empty() ? e->error
                             : e                    ? "Cannot connect to the store"
                                                    : "Unknown product";
    }
    Pending done;
    done.due = m_turn + 2;
    done.transaction = std::move(t);
    m_pending.push_back(std::move(done));
}

// Keeps the latest final state of each transaction by id; a repeated id replaces the earlier copy
// rather than adding a second.
void SimulatedStore::settle(const StoreTransaction& t) {
    if (t.state == StoreTransaction::Purchasing)
        return;
    for (StoreTransaction& u : m_unfinished)
        if (u.identifier == t.identifier) {
            u = t;
            return;
        }
    m_unfinished.push_back(t);
}

// Finishing an id that is not unfinished, including one already finished, only logs.
void SimulatedStore::finishTransaction(const std::string& transactionIdentifier) {
    auto it = std::find_if(m_unfinished.begin(), m_unfinished.end(),
                           [&](const StoreTransaction& t) { return t.identifier == transactionIdentifier; });
    if (it == m_unfinished.end()) {
        CCLog("store: no unfinished transaction \"%s\" to finish", transactionIdentifier.c_str());
        return;
    }
    m_unfinished.erase(it);
    m_finished.push_back(transactionIdentifier);
}

bool SimulatedStore::isFinished(const std::string& transactionIdentifier) const {
    return std::find(m_finished.begin(), m_finished.end(), transactionIdentifier) != m_finished.end();
}

// A null delegate is dropped. The identifiers are copied now, but the file is read only when the
// answer is built at the next pump.
void SimulatedStore::startProductsRequest(const std::vector<std::string>& productIdentifiers,
                                          ProductsRequestDelegate* delegate) {
    if (!delegate)
        return;
    Pending p;
    p.due = m_turn + 1;
    p.kind = Pending::Products;
    p.delegate = delegate;
    p.identifiers = productIdentifiers;
    m_pending.push_back(std::move(p));
}

void SimulatedStore::pump() {
    ++m_turn;
    // Observers and delegates may add payments, finish transactions or start requests while being called:
    // what is due is taken out of the queue first, and anything they add waits for a later turn.
    std::vector<Pending> due;
    // stable_partition keeps items not yet due at the front and moves due ones behind them, both
    // in queue order, so deliveries keep the order they were queued in.
    auto split = std::stable_partition(m_pending.begin(), m_pending.end(),
                                       [&](const Pending& p) { return p.due > m_turn; });
    std::move(split, m_pending.end(), std::back_inserter(due));
    m_pending.erase(split, m_pending.end());

    // All updates due this turn go to each observer in one call, after settling, so an observer
    // already finds them in unfinished().
    std::vector<StoreTransaction> updates;
    for (Pending& p : due) {
        if (p.kind == Pending::Update) {
            settle(p.transaction);
            updates.push_back(p.transaction);
        }
    }
    if (!updates.empty()) {
        // The copy lets callbacks remove observers; each one is checked against the live list
        // first, so a removed observer is not called.
        std::vector<StoreObserver*> observers = m_observers;
        for (StoreObserver* o : observers)
            if (std::find(m_observers.begin(), m_observers.end(), o) != m_observers.end())
                o->updatedTransactions(updates);
    }
    for (Pending& p : due) {
        // Redeliveries run after this turn's updates, so they include them; one whose observer was
        // cleared, or with nothing unfinished, does nothing.
        if (p.kind == Pending::Redeliver && p.observer && !m_unfinished.empty()) {
            std::vector<StoreTransaction> again = m_unfinished;
            p.observer->updatedTransactions(again);
        } else if (p.kind == Pending::Products) {
            Settings s = readSettings();
            // A request error in the file answers with didFail alone, without requestDidFinish.
            if (s.requestFails) {
                p.delegate->didFail(s.requestError);
                continue;
            }
            std::vector<StoreProduct> products;
            std::vector<std::string> invalid;
            for (const std::string& id : p.identifiers) {
                // Open catalogue: each id becomes a product holding only its identifier; otherwise
                // listed ids give the file's product and the rest are invalid, in the order asked.
                if (s.open) {
                    StoreProduct product;
                    product.identifier = id;
                    products.push_back(product);
                } else if (const Entry* e = s.find(id)) {
                    products.push_back(e->product);
                } else {
                    invalid.push_back(id);
                }
            }
            p.delegate->didReceiveResponse(products, invalid);
            p.delegate->requestDidFinish();
        }
    }
}

}  // namespace tessera::host
