/*
 * Converts plain plist trees to and from the object-table form of a keyed archive. ArchiveWriter
 * flattens a tree depth-first into "$objects", one slot per value plus one class entry per
 * container class; keyedArchive wraps that table with "$version", "$archiver" and "$top" and
 * writes it as binary. keyedUnarchive checks the outer dictionary, then ArchiveReader follows UID
 * links from "$top"."root" into a new tree, counting depth and values so that cycles and shared
 * links end in an error rather than running without bound.
 */
#include "platform/host/linux/KeyedArchive.h"

#include <cstdint>
#include <cstdlib>
#include <map>
#include <memory>

#include "platform/PlistPreflight.h"

namespace tessera::host {

namespace {

// Deleter for Node, so each plist built or parsed here is freed on every early return unless it
// has been released into a parent.
struct PlistFree {
    void operator()(plist_t node) const {
        if (node)
            plist_free(node);
    }
};
using Node = std::unique_ptr<void, PlistFree>;

// The text is copied by its length, so embedded NULs are kept; a null pointer gives empty text.
std::string textOf(plist_t node) {
    uint64_t length = 0;
    const char* text = plist_get_string_ptr(node, &length);
    return std::string(text ? text : "", text ? static_cast<size_t>(length) : 0);
}

// Builds the "$objects" table; index 0 is the "$null" marker.
class ArchiveWriter {
public:
    // Slot 0 holds "$null", so each real object gets a UID of 1 or more and add can use 0 to mean
    // failure.
    ArchiveWriter() : m_objects(plist_new_array()) {
        plist_array_append_item(m_objects.get(), plist_new_string("$null"));
    }

    // The UID of the archived value; 0 when it cannot be archived.
    uint64_t add(plist_t value, std::string* error) {
        // Scalars are copied into slots of their own and equal values are not merged: two "x"
        // strings take two slots.
        switch (plist_get_node_type(value)) {
        case PLIST_STRING:
        case PLIST_UINT:
        case PLIST_REAL:
        case PLIST_BOOLEAN:
        case PLIST_DATA:
            return append(plist_copy(value));
        case PLIST_DICT: {
            // The slot is taken first so that the container comes before its members, as the archiver writes.
            uint64_t self = append(plist_new_dict());
            Node keys(plist_new_array());
            Node objects(plist_new_array());
            plist_dict_iter it = nullptr;
            plist_dict_new_iter(value, &it);
            for (;;) {
                char* key = nullptr;
                plist_t member = nullptr;
                plist_dict_next_item(value, it, &key, &member);
                if (!key)
                    break;
                Node keyNode(plist_new_string(key));
                std::free(key);
                // Each key is archived as a string object and linked by UID in step with its
                // member, so NS.keys[i] pairs with NS.objects[i].
                uint64_t keyUid = add(keyNode.get(), error);
                uint64_t memberUid = add(member, error);
                // The loop's own free of the iterator is skipped on this return, so it is freed
                // here; the half-filled slot stays in m_objects and is discarded with the whole
                // table by keyedArchive.
                if (!keyUid || !memberUid) {
                    std::free(it);
                    return 0;
                }
                plist_array_append_item(keys.get(), plist_new_uid(keyUid));
                plist_array_append_item(objects.get(), plist_new_uid(memberUid));
            }
            std::free(it);
            // The entry is fetched again by index because append gave the dictionary to m_objects;
            // members were appended after it, so it still sits at self.
            plist_t entry = plist_array_get_item(m_objects.get(), static_cast<uint32_t>(self));
            plist_dict_set_item(entry, "NS.keys", keys.release());
            plist_dict_set_item(entry, "NS.objects", objects.release());
            plist_dict_set_item(
                entry, "$class",
                plist_new_uid(classUid("NSMutableDictionary", {"NSMutableDictionary", "NSDictionary"})));
            // Archiving {"a": "x"} fills slot 1 with the dictionary, 2 with "a", 3 with "x" and
            // then 4 with the NSMutableDictionary class entry that "$class" links to; a later
            // dictionary reuses slot 4.
            return self;
        }
        case PLIST_ARRAY: {
            uint64_t self = append(plist_new_dict());
            Node objects(plist_new_array());
            uint32_t count = plist_array_get_size(value);
            for (uint32_t i = 0; i < count; ++i) {
                uint64_t uid = add(plist_array_get_item(value, i), error);
                // objects is freed by its Node here; the failing member has already set the error.
                if (!uid)
                    return 0;
                plist_array_append_item(objects.get(), plist_new_uid(uid));
            }
            plist_t entry = plist_array_get_item(m_objects.get(), static_cast<uint32_t>(self));
            plist_dict_set_item(entry, "NS.objects", objects.release());
            plist_dict_set_item(entry, "$class",
                                plist_new_uid(classUid("NSMutableArray", {"NSMutableArray", "NSArray"})));
            return self;
        }
        default:
            // Dates, UIDs and any other kind end the archive; error may be null.
            if (error)
                *error = "a value of a kind the archive does not hold (date, UID or key)";
            return 0;
        }
    }

    plist_t releaseObjects() { return m_objects.release(); }

private:
    // The appended node's index in the table is its UID.
    uint64_t append(plist_t node) {
        plist_array_append_item(m_objects.get(), node);
        return plist_array_get_size(m_objects.get()) - 1;
    }

    // One class entry per class name, appended the first time a container of that class is
    // archived; chain holds the class and its ancestors, and "NSObject" is added last.
    uint64_t classUid(const std::string& name, std::initializer_list<const char*> chain) {
        auto found = m_classes.find(name);
        if (found != m_classes.end())
            return found->second;
        plist_t entry = plist_new_dict();
        plist_dict_set_item(entry, "$classname", plist_new_string(name.c_str()));
        plist_t classes = plist_new_array();
        for (const char* c : chain)
            plist_array_append_item(classes, plist_new_string(c));
        plist_array_append_item(classes, plist_new_string("NSObject"));
        plist_dict_set_item(entry, "$classes", classes);
        uint64_t uid = append(entry);
        m_classes[name] = uid;
        return uid;
    }

    Node m_objects;
    std::map<std::string, uint64_t> m_classes;
};

class ArchiveReader {
public:
    // objects is the archive's "$objects" array, borrowed, not owned; error receives the first
    // failure reason.
    ArchiveReader(plist_t objects, std::string* error) : m_objects(objects), m_error(error) {}

    // A new plain value of the object at `uid`, or null (the reason in m_error).
    plist_t read(plist_t link, int depth) {
        if (!link || plist_get_node_type(link) != PLIST_UID)
            return fail("a link that is not a UID");
        uint64_t uid = 0;
        plist_get_uid_val(link, &uid);
        // UID 0 is the "$null" slot and is refused like a link past the end of the table.
        if (uid == 0 || uid >= plist_array_get_size(m_objects))
            return fail("a link outside the object table");
        // Depth grows by one per container level, so a cycle of links keeps climbing until it
        // passes kMaxArchiveDepth (64) and fails instead of recursing forever.
        if (depth > kMaxArchiveDepth)
            return fail("objects nested too deeply (or in a cycle)");
        // Every link followed counts, repeats of a shared object included: arrays whose two
        // members both link to the next array, 20 levels deep, would expand into about two million
        // reads and are stopped at kMaxArchiveNodes.
        if (++m_nodes > kMaxArchiveNodes)
            return fail("too many values");
        plist_t object = plist_array_get_item(m_objects, static_cast<uint32_t>(uid));
        switch (plist_get_node_type(object)) {
        case PLIST_STRING:
        case PLIST_UINT:
        case PLIST_REAL:
        case PLIST_BOOLEAN:
        case PLIST_DATA:
            return plist_copy(object);
        case PLIST_DICT:
            return readInstance(object, depth);
        default:
            return fail("an object of a kind the archive does not hold");
        }
    }

private:
    // Only the first reason is kept; callers further out just pass the null back without
    // overwriting it.
    plist_t fail(const char* reason) {
        if (m_error && m_error->empty())
            *m_error = reason;
        return nullptr;
    }

    // An instance is a dictionary whose "$class" UID links to a class entry; its "$classname"
    // decides how the rest is read. The class link is only bounds-checked and counts toward
    // neither depth nor values.
    plist_t readInstance(plist_t object, int depth) {
        plist_t classLink = plist_dict_get_item(object, "$class");
        uint64_t uid = 0;
        if (!classLink || plist_get_node_type(classLink) != PLIST_UID)
            return fail("an object without a class");
        plist_get_uid_val(classLink, &uid);
        plist_t classEntry = uid < plist_array_get_size(m_objects)
                                 ? plist_array_get_item(m_objects, static_cast<uint32_t>(uid))
                                 : nullptr;
        plist_t nameNode = classEntry && plist_get_node_type(classEntry) == PLIST_DICT
                               ? plist_dict_get_item(classEntry, "$classname")
                               : nullptr;
        if (!nameNode || plist_get_node_type(nameNode) != PLIST_STRING)
            return fail("an object whose class has no name");
        std::string name = textOf(nameNode);
        if (name == "NSDictionary" || name == "NSMutableDictionary")
            return readDictionary(object, depth);
        if (name == "NSArray" || name == "NSMutableArray")
            return readArray(object, depth);
        if (name == "NSString" || name == "NSMutableString")
            return readWrapped(object, "NS.string", PLIST_STRING);
        if (name == "NSData" || name == "NSMutableData")
            return readWrapped(object, "NS.data", PLIST_DATA);
        // The reason names the class, for example "an object of the class NSDate".
        m_refusedClass = "an object of the class " + name;
        return fail(m_refusedClass.c_str());
    }

    // Strings and data may also sit in the table wrapped in an NSString or NSData instance; the
    // plain value under key is copied out, and a value of the wrong kind fails.
    plist_t readWrapped(plist_t object, const char* key, plist_type kind) {
        plist_t value = plist_dict_get_item(object, key);
        if (!value || plist_get_node_type(value) != kind)
            return fail("a string or data object without its value");
        return plist_copy(value);
    }

    plist_t links(plist_t object, const char* key) {
        plist_t list = plist_dict_get_item(object, key);
        return list && plist_get_node_type(list) == PLIST_ARRAY ? list : nullptr;
    }

    plist_t readArray(plist_t object, int depth) {
        plist_t list = links(object, "NS.objects");
        if (!list)
            return fail("an array without its members");
        Node out(plist_new_array());
        uint32_t count = plist_array_get_size(list);
        for (uint32_t i = 0; i < count; ++i) {
            plist_t member = read(plist_array_get_item(list, i), depth + 1);
            if (!member)
                return nullptr;
            plist_array_append_item(out.get(), member);
        }
        return out.release();
    }

    plist_t readDictionary(plist_t object, int depth) {
        plist_t keys = links(object, "NS.keys");
        plist_t values = links(object, "NS.objects");
        if (!keys || !values || plist_array_get_size(keys) != plist_array_get_size(values))
            return fail("a dictionary whose keys and values do not pair up");
        Node out(plist_new_dict());
        uint32_t count = plist_array_get_size(keys);
        for (uint32_t i = 0; i < count; ++i) {
            // Keys are read like any other object, so a key may be a plain string or a wrapped
            // NSString; any other kind fails once it has been read, and Node frees it.
            Node key(read(plist_array_get_item(keys, i), depth + 1));
            if (!key)
                return nullptr;
            if (plist_get_node_type(key.get()) != PLIST_STRING)
                return fail("a dictionary key that is not text");
            plist_t value = read(plist_array_get_item(values, i), depth + 1);
            if (!value)
                return nullptr;
            plist_dict_set_item(out.get(), textOf(key.get()).c_str(), value);
        }
        return out.release();
    }

    plist_t m_objects;
    std::string* m_error;
    size_t m_nodes = 0;
    std::string m_refusedClass;
};

}  // namespace

bool keyedArchive(plist_t root, std::vector<unsigned char>& out, std::string* error) {
    if (!root) {
        if (error)
            *error = "no root object";
        return false;
    }
    ArchiveWriter writer;
    uint64_t rootUid = writer.add(root, error);
    // The table goes into a Node before the root UID is checked, so a failed add still frees
    // everything it appended.
    Node objects(writer.releaseObjects());
    if (!rootUid)
        return false;
    Node archive(plist_new_dict());
    // The top level carries version 100000, the archiver's name and "$top" with the root link.
    plist_dict_set_item(archive.get(), "$version", plist_new_uint(100000));
    plist_dict_set_item(archive.get(), "$archiver", plist_new_string("NSKeyedArchiver"));
    plist_t top = plist_new_dict();
    plist_dict_set_item(top, "root", plist_new_uid(rootUid));
    plist_dict_set_item(archive.get(), "$top", top);
    plist_dict_set_item(archive.get(), "$objects", objects.release());
    char* bytes = nullptr;
    uint32_t length = 0;
    // plist_to_bin leaves bytes null on failure; on success the buffer is copied into out and
    // freed with plist_to_bin_free.
    plist_to_bin(archive.get(), &bytes, &length);
    if (!bytes) {
        if (error)
            *error = "the plist writer failed";
        return false;
    }
    out.assign(bytes, bytes + length);
    plist_to_bin_free(bytes);
    return true;
}

plist_t keyedUnarchive(const unsigned char* bytes, size_t length, std::string* error) {
    auto refuse = [error](const std::string& reason) -> plist_t {
        if (error)
            *error = reason;
        return nullptr;
    };
    if (!bytes || length == 0)
        return refuse("no bytes");
    // plist_from_memory takes a 32-bit length, so longer input is refused rather than cut short.
    if (length > UINT32_MAX)
        return refuse("too large");
    // The preflight sees the raw bytes before libplist parses them; any nonempty text it returns
    // becomes the refusal reason.
    std::string refusal = ccPlistRefusal(reinterpret_cast<const char*>(bytes), length);
    if (!refusal.empty())
        return refuse(refusal);
    plist_t parsed = nullptr;
    plist_from_memory(reinterpret_cast<const char*>(bytes), static_cast<uint32_t>(length), &parsed);
    Node archive(parsed);
    if (!archive || plist_get_node_type(archive.get()) != PLIST_DICT)
        return refuse("not a property list dictionary");
    plist_t archiver = plist_dict_get_item(archive.get(), "$archiver");
    // Only a string "$archiver" equal to "NSKeyedArchiver" is accepted; "$version" is not checked.
    if (!archiver || plist_get_node_type(archiver) != PLIST_STRING || textOf(archiver) != "NSKeyedArchiver")
        return refuse("not a keyed archive");
    plist_t objects = plist_dict_get_item(archive.get(), "$objects");
    plist_t top = plist_dict_get_item(archive.get(), "$top");
    if (!objects || plist_get_node_type(objects) != PLIST_ARRAY || !top ||
        plist_get_node_type(top) != PLIST_DICT)
        return refuse("a keyed archive without its object table or top");
    std::string reason;
    ArchiveReader reader(objects, &reason);
    // A missing "root" key hands read a null link, which fails as "a link that is not a UID". The
    // tree returned is built from copies and new containers, so it outlives the archive that Node
    // frees on return.
    plist_t root = reader.read(plist_dict_get_item(top, "root"), 0);
    if (!root)
        return refuse(reason.empty() ? "an unreadable root object" : reason);
    return root;
}

}  // namespace tessera::host
