/*
 * Checks MarkupNode trees: path search, the links between parent, children and siblings, cloning,
 * node names, and trees too large or deep for recursion. Most tests build a small tree, change it
 * through the node methods, and compare the string Dump makes of it with the expected shape, so a
 * wrong link or order shows up as a text difference. The link tests also count living Tracked
 * nodes, which tells what a delete took along. The large trees run on a thread of their own with a
 * small stack, and the time that takes is bounded.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <ostream>
#include <pthread.h>
#include <string>

#include "markupnode.h"
#include "markuptesttree.h"

namespace {

// Root[A[C["c1"]],A[B["b2"]],B["first",Inner[]],Name["value"],Empty[]]
std::unique_ptr<MarkupNode> PathTree()
{
    // AddChild returns the node it made, so a chain of calls goes one level deeper each time,
    // while a call on root starts another child of the root.
    std::unique_ptr<MarkupNode> root(new MarkupNode(MARKUP_ELEMENT, "Root"));
    root->AddChild(MARKUP_ELEMENT, "A")->AddChild(MARKUP_ELEMENT, "C")->AddChild(MARKUP_TEXT, "c1");
    root->AddChild(MARKUP_ELEMENT, "A")->AddChild(MARKUP_ELEMENT, "B")->AddChild(MARKUP_TEXT, "b2");
    MarkupNode* b = root->AddChild(MARKUP_ELEMENT, "B");
    b->AddChild(MARKUP_TEXT, "first");
    b->AddChild(MARKUP_ELEMENT, "Inner");
    root->AddChild(MARKUP_ELEMENT, "Name")->AddChild(MARKUP_TEXT, "value");
    root->AddChild(MARKUP_ELEMENT, "Empty");
    return root;
}

struct PathCase {
    const char* path;
    const char* expected;  // Dump of the result
};

// Found by GoogleTest through the argument's type and used to show the parameter. The quotes keep
// the empty path visible.
void PrintTo(const PathCase& c, std::ostream* os)
{
    *os << "\"" << c.path << "\"";
}

class FindPaths : public ::testing::TestWithParam<PathCase> {};

TEST_P(FindPaths, GiveTheNodeNamed)
{
    std::unique_ptr<MarkupNode> root = PathTree();
    // Dump gives "null" for a null node, so a path that finds nothing is compared in the same way
    // as one that finds a node.
    EXPECT_EQ(Dump(root->Find(GetParam().path)), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    Table, FindPaths,
    ::testing::Values(
        PathCase{"", "Root[A[C[\"c1\"]],A[B[\"b2\"]],B[\"first\",Inner[]],Name[\"value\"],Empty[]]"},
        PathCase{"///", "Root[A[C[\"c1\"]],A[B[\"b2\"]],B[\"first\",Inner[]],Name[\"value\"],Empty[]]"},
        PathCase{"*", "A[C[\"c1\"]]"},
        PathCase{"A", "A[C[\"c1\"]]"},
        PathCase{"A/C/*", "\"c1\""},
        PathCase{"/A//C/", "C[\"c1\"]"},
        PathCase{"A/C/", "C[\"c1\"]"},
        // Only the first A is searched, although the second holds a B.
        PathCase{"A/B/*", "null"},
        PathCase{"B/*", "\"first\""},
        PathCase{"B/Inner", "Inner[]"},
        PathCase{"Name/*", "\"value\""},
        PathCase{"*/*/*", "\"c1\""},
        PathCase{"Empty/*", "null"},
        PathCase{"name", "null"},
        PathCase{"Missing/*", "null"},
        PathCase{"Name/value", "\"value\""}));

TEST(MarkupFind, TextChildsTakePartInTheSearch)
{
    MarkupNode root(MARKUP_ELEMENT, "Root");
    root.AddChild(MARKUP_TEXT, "Item");
    root.AddChild(MARKUP_ELEMENT, "Item")->AddChild(MARKUP_TEXT, "x");
    // The text "Item" stands before the element "Item", so both the name and "*" stop at the text.
    EXPECT_TRUE(root.Find("Item")->IsText());
    EXPECT_TRUE(root.Find("*")->IsText());
    // The search goes down from the first match only. That is the text, which has no children, so
    // the "x" under the second Item is not reached.
    EXPECT_EQ(root.FindPath("Item/*"), nullptr);
}

TEST(MarkupFind, FindOrAddChildAddsOnlyWhenMissing)
{
    MarkupNode root(MARKUP_ELEMENT, "Root");
    MarkupNode* a = root.FindOrAddChild("A");
    ASSERT_NE(a, nullptr);
    // The second call must find the node made by the first and return the same pointer, not a
    // twin.
    EXPECT_EQ(root.FindOrAddChild("A"), a);
    root.FindOrAddChild("B");
    EXPECT_EQ(Dump(&root), "Root[A[],B[]]");
}

// Counts the nodes alive, to see what a destruction takes with it.
struct Tracked : MarkupNode {
    explicit Tracked(const char* name) : MarkupNode(MARKUP_ELEMENT, name) { ++live; }
    // The override compiles only because the base destructor is virtual, so a delete through a
    // MarkupNode pointer is counted too.
    ~Tracked() override { --live; }
    static int live;
};
// Shared by the tests that use Tracked. Each sets it to 0 first, so that nodes left over from an
// earlier failure do not shift its counts.
int Tracked::live = 0;

TEST(MarkupLinks, DestroyingANodeInAListTakesTheSiblingsAfterIt)
{
    Tracked::live = 0;
    MarkupNode* a = new Tracked("a");
    MarkupNode* b = a->InsertAfter(new Tracked("b"));
    b->InsertAfter(new Tracked("c"))->AppendChild(new Tracked("c1"));
    b->AppendChild(new Tracked("b1"));
    a->AppendChild(new Tracked("a1"));
    // Three siblings a, b and c, with one child each.
    ASSERT_EQ(Tracked::live, 6);
    EXPECT_EQ(MarkupNode::Detach(a), a);  // no parent: unchanged, siblings kept
    EXPECT_EQ(a->GetNextSibling(), b);
    // The one delete must end b, c and the three children as well. Deleting b or c separately
    // would free them twice.
    delete a;
    EXPECT_EQ(Tracked::live, 0);
}

TEST(MarkupLinks, DetachTakesOneNodeOutAndKeepsTheListWhole)
{
    Tracked::live = 0;
    MarkupNode root(MARKUP_ELEMENT, "R");
    // Four children with an x below each make 8 nodes.
    for (const char* name : {"a", "b", "c", "d"})
        root.AppendChild(new Tracked(name))->AppendChild(new Tracked("x"));
    ASSERT_EQ(Tracked::live, 8);

    // Detach comes first because deleting a node still in its list would take the siblings after
    // it. Detached, b takes only its own x along: 8 - 2 = 6.
    delete root.Find("b")->Detach();
    EXPECT_EQ(Tracked::live, 6);
    EXPECT_EQ(Dump(&root), "R[a[x[]],c[x[]],d[x[]]]");

    // Now the last child goes. The AddChild that follows must link behind c, the new last child,
    // and not behind the detached d.
    MarkupNode* d = root.Find("d")->Detach();
    EXPECT_EQ(d->GetParent(), nullptr);
    EXPECT_EQ(d->GetNextSibling(), nullptr);
    root.AddChild(MARKUP_TEXT, "after the last was taken");
    // Taking the first child and appending it again moves it to the end. With d put back after c,
    // the order becomes c, d, the text, a.
    MarkupNode* a = root.Find("a")->Detach();
    root.AppendChild(a);
    root.Find("c")->InsertAfter(d);
    EXPECT_EQ(Dump(&root), "R[c[x[]],d[x[]],\"after the last was taken\",a[x[]]]");
    root.AddChild(MARKUP_ELEMENT, "e");
    // Here f becomes the last child by way of its sibling e, not through the root. The g added
    // next must still land behind f.
    root.Find("e")->AddSibling(MARKUP_ELEMENT, "f");
    root.AddChild(MARKUP_ELEMENT, "g");
    EXPECT_EQ(Dump(&root), "R[c[x[]],d[x[]],\"after the last was taken\",a[x[]],e[],f[],g[]]");
    // Children that came by AddChild, AppendChild, InsertAfter and AddSibling must all name the
    // root as their parent, including those detached and put back.
    for (MarkupNode* c = root.GetFirstChild(); c != nullptr; c = c->GetNextSibling())
        EXPECT_EQ(c->GetParent(), &root);
}

TEST(MarkupLinks, CloneCopiesTheSubtreeAlone)
{
    std::unique_ptr<MarkupNode> root = PathTree();
    // The second A has siblings on both sides, so a clone that followed the sibling links would
    // show it in the checks below.
    MarkupNode* second = root->GetFirstChild()->GetNextSibling();
    std::unique_ptr<MarkupNode> copy(second->Clone());
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(Dump(copy.get()), "A[B[\"b2\"]]");
    EXPECT_EQ(copy->GetParent(), nullptr);
    EXPECT_EQ(copy->GetNextSibling(), nullptr);

    std::unique_ptr<MarkupNode> whole(root->Clone());
    EXPECT_EQ(Dump(whole.get()), Dump(root.get()));
    // Renaming in the copy must leave the original alone, which shows that the two do not share
    // the storage of their names.
    whole->FindPath("Name/*")->SetName("changed");
    EXPECT_STREQ(root->FindPath("Name/*")->GetName(), "value");
    EXPECT_EQ(WriteText(whole->Find("B")), WriteText(root->Find("B")));
    std::unique_ptr<MarkupNode> text(root->FindPath("A/C/*")->Clone());
    EXPECT_EQ(Dump(text.get()), "\"c1\"");
}

TEST(MarkupNodeOps, NullNodesDoNothing)
{
    // The static forms take the node as their first argument and answer for null: a null pointer,
    // MARKUP_NONE, 0 or an error code, depending on what they return.
    MarkupNode* none = nullptr;
    MarkupNode other(MARKUP_ELEMENT, "x");
    EXPECT_EQ(MarkupNode::GetType(none), MARKUP_NONE);
    EXPECT_EQ(MarkupNode::IsElement(none), 0);
    EXPECT_EQ(MarkupNode::IsText(none), 0);
    EXPECT_EQ(MarkupNode::GetName(none), nullptr);
    MarkupNode::SetName(none, "x");
    EXPECT_EQ(MarkupNode::GetParent(none), nullptr);
    EXPECT_EQ(MarkupNode::GetFirstChild(none), nullptr);
    EXPECT_EQ(MarkupNode::GetNextSibling(none), nullptr);
    // The empty path gives the start node, which here is null itself.
    EXPECT_EQ(MarkupNode::Find(none, ""), nullptr);
    EXPECT_EQ(MarkupNode::FindPath(none, "a/b"), nullptr);
    EXPECT_EQ(MarkupNode::FindOrAddChild(none, "a"), nullptr);
    EXPECT_EQ(MarkupNode::AddChild(none, MARKUP_ELEMENT, "a"), nullptr);
    EXPECT_EQ(MarkupNode::AppendChild(none, nullptr), nullptr);
    EXPECT_EQ(other.AppendChild(nullptr), nullptr);
    EXPECT_EQ(MarkupNode::AddSibling(none, MARKUP_ELEMENT, "a"), nullptr);
    EXPECT_EQ(MarkupNode::InsertAfter(none, nullptr), nullptr);
    EXPECT_EQ(MarkupNode::Detach(none), nullptr);
    EXPECT_EQ(MarkupNode::Clone(none), nullptr);
    EXPECT_EQ(MarkupNode::IndexChildren(none, nullptr, "*", nullptr), MARKUP_ERR_NULL);
    MarkupNode::TrimLeft(none);
    MarkupNode::TrimRight(none);
    EXPECT_EQ(MarkupNode::AppendText(none, "a"), MARKUP_ERR_NULL);
    StringSink sink;
    EXPECT_EQ(MarkupNode::Write(none, &sink, 0), MARKUP_ERR_NULL);
    // The null node is noticed before any output, so the sink is not called even once.
    EXPECT_EQ(sink.calls, 0);
    EXPECT_EQ(Dump(&other), "x[]");
}

TEST(MarkupNodeOps, NamesAndTexts)
{
    // A null name is kept as the empty string, so GetName on an existing node can be read without
    // a null check.
    MarkupNode node(MARKUP_TEXT, nullptr);
    EXPECT_STREQ(node.GetName(), "");
    EXPECT_EQ(node.AppendText(nullptr), MARKUP_ERR_NULLTEXT);
    EXPECT_EQ(node.AppendText(" \tab"), MARKUP_OK);
    EXPECT_EQ(node.AppendText("c \n"), MARKUP_OK);
    EXPECT_STREQ(node.GetName(), " \tabc \n");
    // Only the end is cut, here the space and the newline. The leading space and tab stay until
    // TrimLeft.
    node.TrimRight();
    EXPECT_STREQ(node.GetName(), " \tabc");
    node.TrimLeft();
    EXPECT_STREQ(node.GetName(), "abc");
    node.SetName(nullptr);
    EXPECT_STREQ(node.GetName(), "");
    EXPECT_EQ(node.IsText(), 1);
    EXPECT_EQ(node.IsElement(), 0);
    EXPECT_EQ(MarkupNode(MARKUP_DOCUMENT, "").GetType(), MARKUP_DOCUMENT);
}

// A node the tree makes holds its name in its own block: renaming it within
// that room, beyond it and from its own text must keep every byte.
TEST(MarkupNodeOps, NamesOfTreeNodesGrowShrinkAndCopyThemselves)
{
    MarkupNode root(MARKUP_ELEMENT, "R");
    // The last argument is a length in bytes: 4 of the 6 are taken, giving "abcd".
    MarkupNode* text = MarkupNode::AddChild(&root, MARKUP_TEXT, "abcdef", 4);
    ASSERT_NE(text, nullptr);
    EXPECT_STREQ(text->GetName(), "abcd");
    text->SetName("xy");
    EXPECT_STREQ(text->GetName(), "xy");
    // The new name lies inside the old one, so the bytes must be moved in a way that allows for
    // overlap.
    text->SetName(text->GetName() + 1);
    EXPECT_STREQ(text->GetName(), "y");
    const std::string longer(300, 'L');
    text->SetName(longer.c_str());
    EXPECT_EQ(text->GetName(), longer);
    // Each round appends the name to itself and doubles it: 300, 600, 1200, 2400. The argument
    // points into the storage that has to grow, so it must not be released before it is copied.
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(text->AppendText(text->GetName()), MARKUP_OK);
    EXPECT_EQ(std::string(text->GetName()), std::string(2400, 'L'));
    MarkupNode* spaced = root.AddChild(MARKUP_TEXT, "  a b  ");
    spaced->TrimLeft();
    spaced->TrimRight();
    EXPECT_STREQ(spaced->GetName(), "a b");
    // The appended part is " b", the tail of "a b" itself, which gives "a b b".
    EXPECT_EQ(spaced->AppendText(spaced->GetName() + 1), MARKUP_OK);
    EXPECT_STREQ(spaced->GetName(), "a b b");
    // The length covers all 5 bytes, yet the name ends at the zero byte inside it.
    MarkupNode* cut = MarkupNode::AddChild(&root, MARKUP_TEXT, "ab\0cd", 5);
    EXPECT_STREQ(cut->GetName(), "ab");
    std::unique_ptr<MarkupNode> copy(root.Clone());
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(Dump(copy.get()), Dump(&root));
}

// Has the signature pthread_create asks for. The function to run arrives as the void pointer and
// is cast back to its own type before the call.
void* RunWork(void* work)
{
    reinterpret_cast<void (*)()>(work)();
    return nullptr;
}

// Runs the work on a thread with a small stack, so that recursion as deep as
// the trees fails for certain; the seconds it took.
double SecondsOnSmallStack(void (*work)())
{
    auto start = std::chrono::steady_clock::now();
    pthread_attr_t attr;
    pthread_attr_init(&attr);
    pthread_attr_setstacksize(&attr, 1 << 20);
    pthread_t thread;
    EXPECT_EQ(pthread_create(&thread, &attr, RunWork, reinterpret_cast<void*>(work)), 0);
    // The join waits for the work to end, so the time below covers all of it.
    pthread_join(thread, nullptr);
    pthread_attr_destroy(&attr);
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

TEST(MarkupLarge, LongListsAndDeepTreesNeitherRecurseNorCrawl)
{
    // The lambda captures nothing, which is what lets it convert to the plain function pointer.
    // The trees are also destroyed inside it, so their destructors run on the small stack and
    // count in the time.
    const double seconds = SecondsOnSmallStack([] {
        const int kCount = 200000;
        std::unique_ptr<MarkupNode> wide(new MarkupNode(MARKUP_ELEMENT, "Files"));
        for (int i = 0; i < kCount; ++i)
            wide->AddChild(MARKUP_ELEMENT, "File")->AddChild(MARKUP_TEXT, "f");
        std::unique_ptr<MarkupNode> wideCopy(wide->Clone());
        StringSink sink;
        ASSERT_EQ(wideCopy->Write(&sink, 0), 0);
        // A File takes three lines, for its opening tag, its text and its closing tag, and Files
        // adds two: 3 * 200000 + 2 = 600002.
        EXPECT_EQ(sink.lines.size(), 3u * kCount + 2);

        // Written, such depth would be quadratic in tabs alone; cloning
        // and destroying it must not recurse.
        std::unique_ptr<MarkupNode> deep(new MarkupNode(MARKUP_ELEMENT, "D"));
        MarkupNode* at = deep.get();
        for (int i = 0; i < kCount; ++i)
            at = at->AddChild(MARKUP_ELEMENT, "D");
        at->AddChild(MARKUP_TEXT, "bottom");
        std::unique_ptr<MarkupNode> deepCopy(deep->Clone());
        std::string path = "D";
        for (int i = 1; i < kCount; ++i)
            path += "/D";
        EXPECT_STREQ(deepCopy->FindPath((path + "/*").c_str())->GetName(), "bottom");
    });
    EXPECT_LT(seconds, 60.0);
}

}  // namespace
