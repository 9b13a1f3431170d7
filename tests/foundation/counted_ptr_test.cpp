/*
 * Tests counted_ptr, a pointer whose copies share a counted holder. It covers the ownership flag,
 * array deletion, element counts, custom destroyers, checked access that throws exceptions with
 * Shift-JIS messages, and exact counts under threads. Tracked and the other test types count their
 * destructor runs in static counters that each test resets. An optional event list records the
 * order in which things are destroyed. MessageOf runs a callable and returns the message of the
 * expected exception type, or a marker string when something else or nothing was thrown.
 */
#include "foundation/ktl/counted_ptr.h"

#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "foundation/sjis_messages.h"

namespace {

using namespace tobikumoGameSDK3rd::KTL;
namespace sjis = tobikumoGameSDK3rd::sjis;

// Counts destructor runs so each test can see exactly how often, and in what
// order, objects went.
struct Tracked {
    // Static and shared across tests, so the fixture must zero it before each one.
    static inline int destroyed = 0;
    // Null unless a test points it at its own local vector; the fixture resets it so it never
    // refers to a vector from an earlier test.
    static inline std::vector<std::string>* events = nullptr;
    int value = 0;
    // Virtual, so deleting through a Tracked pointer also runs DerivedTracked's destructor.
    virtual ~Tracked() {
        ++destroyed;
        if (events != nullptr) {
            events->push_back("object");
        }
    }
};

struct DerivedTracked : Tracked {
    static inline int derivedDestroyed = 0;
    ~DerivedTracked() override { ++derivedDestroyed; }
};

class CountedPtrTest : public ::testing::Test {
protected:
    void SetUp() override {
        Tracked::destroyed = 0;
        DerivedTracked::derivedDestroyed = 0;
        Tracked::events = nullptr;
    }
};

// The catch-all turns a wrong exception type into a failed comparison rather than an error that
// escapes the test.
template <class Ex, class F>
std::string MessageOf(F&& f) {
    try {
        f();
    } catch (const Ex& e) {
        return e.GetErrorMessage();
    } catch (...) {
        return "<other exception>";
    }
    return "<nothing thrown>";
}

// A custom destroyer that records when it destroys and when the holder goes.
class RecordingDestroyer : public ptr_destroyer {
public:
    RecordingDestroyer(Tracked* object, std::vector<std::string>* events) : object_(object), events_(events) {}
    // Deletes the object that was handed in and clears the pointer; the destructor logs "holder"
    // afterwards, and the test relies on that order.
    void destroy() override {
        delete object_;
        object_ = nullptr;
    }
    ~RecordingDestroyer() override { events_->push_back("holder"); }

private:
    Tracked* object_;
    std::vector<std::string>* events_;
};

// a, b and c share one holder. Dropping c and b leaves one reference, so only the release of a
// deletes the object.
TEST_F(CountedPtrTest, OwnedObjectIsDestroyedOnceByTheLastRelease) {
    counted_ptr<Tracked> a;
    a.attach(new Tracked);
    {
        counted_ptr<Tracked> b(a);
        counted_ptr<Tracked> c;
        c = b;
        c.release();
        EXPECT_EQ(Tracked::destroyed, 0);
    }
    EXPECT_EQ(Tracked::destroyed, 0);
    a.release();
    EXPECT_EQ(Tracked::destroyed, 1);
    a.release();  // empty now: nothing more to destroy
    EXPECT_EQ(Tracked::destroyed, 1);
    EXPECT_EQ(a.get(), nullptr);
}

TEST_F(CountedPtrTest, DerivedObjectGoesThroughItsVirtualDestructor) {
    {
        counted_ptr<Tracked> p;
        p.attach(new DerivedTracked);
    }
    EXPECT_EQ(DerivedTracked::derivedDestroyed, 1);
    EXPECT_EQ(Tracked::destroyed, 1);
}

TEST_F(CountedPtrTest, ArrayIsDestroyedWithArrayDeletion) {
    {
        counted_ptr<Tracked> p;
        // The arguments are the object, the ownership flag, the element count, the array flag and
        // the destroyer. The array flag makes deletion use delete[], which runs all five
        // destructors.
        p.attach(new Tracked[5], true, 5, true, nullptr);
        EXPECT_EQ(p.get_count(), 5);
        EXPECT_EQ(p.get_element_size(), static_cast<int>(sizeof(Tracked)));
    }
    EXPECT_EQ(Tracked::destroyed, 5);
}

TEST_F(CountedPtrTest, BorrowedObjectIsNeverDestroyed) {
    Tracked borrowed;
    {
        counted_ptr<Tracked> p;
        // With ownership off, neither the last copy nor the holder deletes the object.
        p.attach(&borrowed, false, 1, false, nullptr);
        counted_ptr<Tracked> copy(p);
        EXPECT_EQ(copy.checked_get(), &borrowed);
    }
    EXPECT_EQ(Tracked::destroyed, 0);
}

TEST_F(CountedPtrTest, CustomDestroyerDestroysTheObjectBeforeTheHolderGoes) {
    std::vector<std::string> events;
    Tracked::events = &events;
    Tracked* object = new Tracked;
    {
        counted_ptr<Tracked> p;
        // Both copies share the destroyer; the last one to go calls destroy and then deletes the
        // holder, giving "object" before "holder".
        p.attach(object, true, 1, false, new RecordingDestroyer(object, &events));
        counted_ptr<Tracked> copy(p);
    }
    EXPECT_EQ(events, (std::vector<std::string>{"object", "holder"}));
}

TEST_F(CountedPtrTest, DestroyerWithoutOwnershipRaisesSyntaxException) {
    Tracked borrowed;
    std::vector<std::string> events;
    RecordingDestroyer destroyer(&borrowed, &events);
    counted_ptr<Tracked> p;
    // A destroyer given without ownership throws, and no holder is made, so the stack destroyer is
    // never called and the borrowed object survives.
    EXPECT_EQ(MessageOf<CSyntaxException>([&] { p.attach(&borrowed, false, 1, false, &destroyer); }),
              sjis::kDestroyerWithoutOwnership);
    // It then holds the object without a holder.
    EXPECT_EQ(p.get(), &borrowed);
    EXPECT_EQ(p.get_count(), 0);
    EXPECT_EQ(Tracked::destroyed, 0);
}

TEST_F(CountedPtrTest, CheckedAccessRaisesNullThenIndexExceptions) {
    counted_ptr<Tracked> empty;
    EXPECT_EQ(MessageOf<CNullPointerException>([&] { empty.checked_get(); }), sjis::kNullPointer);
    EXPECT_EQ(MessageOf<CNullPointerException>([&] { (void)empty->value; }), sjis::kNullPointer);
    EXPECT_EQ(MessageOf<CNullPointerException>([&] { (void)*empty; }), sjis::kNullPointer);

    // Count 0: the pointer holds p with no holder, so every checked access is
    // out of range while get still answers p.
    Tracked borrowed;
    counted_ptr<Tracked> noHolder;
    // A count of 0 makes no holder, so release has nothing to drop and get keeps returning the
    // object.
    noHolder.attach(&borrowed, false, 0, false, nullptr);
    EXPECT_EQ(noHolder.get(), &borrowed);
    EXPECT_EQ(noHolder.get_count(), 0);
    EXPECT_EQ(MessageOf<CIndexOutOfBoundsException>([&] { noHolder.checked_get(); }), sjis::kIndexOutOfBounds);
    noHolder.release();
    EXPECT_EQ(noHolder.get(), &borrowed);
}

TEST_F(CountedPtrTest, ByteBufferChecksOnlyTheIndexNotTheOffset) {
    counted_ptr<unsigned char> bytes;
    bytes.attach(new unsigned char[8], true, 8, true, nullptr);
    EXPECT_EQ(bytes.get_element_size(), 1);
    // The offset is added to the base address as bytes, and 100 passes even though the count is 8,
    // as the test name states.
    for (int offset : {0, 3, 7, 100}) {
        EXPECT_EQ(bytes.checked_get(offset), bytes.get(0) + offset) << offset;
    }
}

TEST_F(CountedPtrTest, GetAddressesElementsBySize) {
    counted_ptr<int> ints;
    ints.attach(new int[4]{10, 20, 30, 40}, true, 4, true, nullptr);
    // get(i) steps by the element size: get(2) on four ints lands on the third value, 30.
    EXPECT_EQ(*ints.get(2), 30);
    EXPECT_EQ(ints.get(3) - ints.get(0), 3);
}

TEST_F(CountedPtrTest, SelfAssignmentAndEmptyCopiesChangeNothing) {
    counted_ptr<Tracked> p;
    p.attach(new Tracked);
    counted_ptr<Tracked>& alias = p;
    // Assigning to itself keeps the count, so the single release later still destroys the object
    // exactly once.
    p = alias;
    EXPECT_NE(p.get(), nullptr);
    p.release();
    EXPECT_EQ(Tracked::destroyed, 1);

    counted_ptr<Tracked> empty;
    counted_ptr<Tracked> copy(empty);
    EXPECT_EQ(copy.get(), nullptr);
    EXPECT_EQ(copy.get_count(), 0);
    copy = empty;
    copy.release();
    EXPECT_EQ(Tracked::destroyed, 1);
}

// An object that holds the only other reference to its replacement: the
// assignment must take the new reference before releasing the old object,
// which frees the member being assigned from.
struct Node {
    static inline int destroyed = 0;
    counted_ptr<Node> next;
    ~Node() { ++destroyed; }
};

TEST_F(CountedPtrTest, AssigningFromInsideTheReleasedObjectKeepsTheNewObject) {
    Node::destroyed = 0;
    counted_ptr<Node> head;
    head.attach(new Node);
    head->next.attach(new Node);
    Node* second = head->next.get();
    // head holds node 1, whose next holds node 2. Taking the new reference first raises node 2 to
    // two references. Releasing node 1 then drops that to one, so head still holds node 2. In the
    // other order, node 2 would be freed while its reference was still being read.
    head = head->next;  // drops the first node, which owned `next`
    EXPECT_EQ(Node::destroyed, 1);
    EXPECT_EQ(head.get(), second);
    head.release();
    EXPECT_EQ(Node::destroyed, 2);
}

TEST_F(CountedPtrTest, ContainersShareOneHolder) {
    std::vector<counted_ptr<Tracked>> list;
    counted_ptr<Tracked> p;
    p.attach(new Tracked);
    // With p that makes 101 references to one holder; releasing p and shrinking to one element
    // leaves exactly one.
    for (int i = 0; i < 100; ++i) {
        list.push_back(p);
    }
    p.release();
    list.resize(1);
    EXPECT_EQ(Tracked::destroyed, 0);
    list.clear();
    EXPECT_EQ(Tracked::destroyed, 1);
}

// Copies made and dropped on several threads at once: a lost increment would
// destroy the object while copies still exist, a lost decrement would leak it.
TEST_F(CountedPtrTest, CopiesOnManyThreadsKeepTheCountExact) {
    counted_ptr<Tracked> shared;
    shared.attach(new Tracked);
    std::vector<std::thread> threads;
    for (int t = 0; t < 8; ++t) {
        // Eight threads each make and drop 40000 references; every one must be matched, so the
        // count returns to the single reference in shared.
        threads.emplace_back([&shared] {
            for (int i = 0; i < 20000; ++i) {
                counted_ptr<Tracked> copy(shared);
                counted_ptr<Tracked> other;
                other = copy;
            }
        });
    }
    for (std::thread& t : threads) {
        t.join();
    }
    EXPECT_EQ(Tracked::destroyed, 0);
    shared.release();
    EXPECT_EQ(Tracked::destroyed, 1);
}

struct Product {
    static inline int destroyed = 0;
    virtual ~Product() { ++destroyed; }
};
struct Factory {
    bool fail = false;
    Product* Create() { return fail ? nullptr : new Product; }
};

TEST_F(CountedPtrTest, CreateProductPtrOwnsTheProductOrIsEmpty) {
    Product::destroyed = 0;
    counted_ptr<Factory> factory;
    factory.attach(new Factory);
    {
        // The product comes from the factory's Create and is owned with a count of 1, so leaving
        // the scope deletes it.
        counted_ptr<Product> product = create_product_ptr(factory);
        EXPECT_NE(product.get(), nullptr);
        EXPECT_EQ(product.get_count(), 1);
    }
    EXPECT_EQ(Product::destroyed, 1);

    factory->fail = true;
    // A null product gives an empty pointer with count 0; a null factory throws a null-pointer
    // exception instead.
    counted_ptr<Product> none = create_product_ptr(factory);
    EXPECT_EQ(none.get(), nullptr);
    EXPECT_EQ(none.get_count(), 0);

    counted_ptr<Factory> noFactory;
    EXPECT_EQ(MessageOf<CNullPointerException>([&] { create_product_ptr(noFactory); }), sjis::kNullPointer);
}

}  // namespace
