// The object tree's model and view on a small skin: keys, texts, pictures, what is made only when
// opened, how the tree follows the document's changes, and the user's clicks and keys on it.
#include "TreeFixture.h"

#include "HostileFiles.h"

#include "document/NodeKeys.h"
#include "editing/ImageList.h"
#include "editing/commands/AddElementCommand.h"
#include "editing/commands/AddLayerCommand.h"
#include "editing/commands/AddPropertyCommand.h"
#include "editing/commands/RemoveElementCommand.h"
#include "editing/commands/RemoveLayerCommand.h"
#include "editing/commands/RemovePropertyCommand.h"
#include "editing/commands/SetPropertyValueCommand.h"

#include <QAbstractItemModelTester>
#include <QPalette>

namespace {

class ObjectTree : public TreeFixture {
protected:
    // The model's own index of a node.
    QModelIndex SourceNode(const std::string& key) const { return view->Model().IndexOf(key); }
};

TEST_F(ObjectTree, KeysAndTextsFollowTheDocument)
{
    for (const char* key : { "Lmain", "Ea|Lmain", "Px|Ea|Lmain", "Ttbase[0]", "Pcolor|Ttbase[0]",
             "Sst", "Umain|Sst", "Ttother", "Lother", "Enoxy|Lother" })
        EXPECT_TRUE(Node(key).isValid()) << key;
    EXPECT_EQ(Element("main", "a")->NodeKey, "Ea|Lmain");
    EXPECT_EQ(Doc().Layers().Item("st")->SubElements().Item("main")->NodeKey, "Umain|Sst");
    // Templates of reference files stay out of the tree; the edited file's own are shown.
    EXPECT_FALSE(Node("Ttref").isValid());
    EXPECT_EQ(view->RootKeys(),
        (std::vector<std::string> { "Ttbase[0]", "Ttother", "Lmain", "Lother", "Sst" }));
    // A property node reads name=value; a flag only its name; an element TYPE:name.
    EXPECT_EQ(Label(Node("Pbmp|Ea|Lmain")), "bmp=box.bmp");
    EXPECT_EQ(Label(Node("Phide|Eflag|Lmain")), "hide");
    EXPECT_EQ(Label(Node("Ptext|Eq|Lmain")), "text='Quoted text'");
    EXPECT_EQ(Label(Node("Eq|Lmain")), "TEXT:q");
    // Property rows come first, then the children.
    const QModelIndex main = Node("Lmain");
    EXPECT_EQ(view->KeyOf(view->model()->index(0, 0, main)), "Pz|Lmain");
    EXPECT_EQ(view->KeyOf(view->model()->index(1, 0, main)), "Ea|Lmain");
    // Keys name exactly one node: another letter case is another key.
    EXPECT_FALSE(Node("LMain").isValid());
    EXPECT_FALSE(Node("Pbmp|EA|Lmain").isValid());
    EXPECT_FALSE(Node("").isValid());
    // Children of a state that are not used layers, and nodes below them, have no key.
    Load("<state s>\n<text label x=1>\n<uselayer l/>\n</state>\n<layer l>\n");
    const QModelIndex state = Node("Ss");
    EXPECT_EQ(view->KeyOf(view->model()->index(0, 0, state)), "");
    EXPECT_EQ(view->KeyOf(view->model()->index(0, 0, view->model()->index(0, 0, state))), "");
    EXPECT_TRUE(Node("Ul|Ss").isValid());
}

TEST_F(ObjectTree, NamesAlikeAndLongNamesGiveDistinctFindableKeys)
{
    const std::string longName(70000, 'x');
    Load(("<layer status>\n<text title>\n<text title>\n</layer>\n<layer " + longName
        + " z=1>\n</layer>\n<state s>\n<uselayer status/>\n<uselayer status/>\n")
             .c_str());
    for (const std::string& key : { std::string("Etitle|Lstatus"), std::string("Etitle[0]|Lstatus"),
             std::string("Ustatus|Ss"), std::string("Ustatus[0]|Ss"), "L" + longName,
             "Pz|L" + longName }) {
        const QModelIndex index = Node(key);
        ASSERT_TRUE(index.isValid()) << key.substr(0, 40);
        EXPECT_EQ(view->KeyOf(index), key);
    }
    EXPECT_EQ(Element("status", "title[0]")->NodeKey, "Etitle[0]|Lstatus");
}

TEST_F(ObjectTree, PropertiesGetTheirKeysWhenTheirRowsAreFirstShown)
{
    // Like the nodes a tree makes when an element is first opened.
    const PropertyPtr x = Property("main", "a", "x");
    EXPECT_TRUE(x->NodeKey.empty());
    Expand(Node("Ea|Lmain"));
    EXPECT_EQ(x->NodeKey, "Px|Ea|Lmain");
    EXPECT_TRUE(Property("main", "b", "x")->NodeKey.empty());
    // Looking a property up by its key gives the keys too.
    EXPECT_TRUE(Node("Px|Eb|Lmain").isValid());
    EXPECT_EQ(Property("main", "b", "x")->NodeKey, "Px|Eb|Lmain");
    Load("<template list_row font=a font=b>\n<layer main>\n<button button1 x=1>\n");
    EXPECT_TRUE(Node("Pfont[0]|Tlist_row").isValid());
    EXPECT_EQ(
        Doc().Templates().Item("list_row")->Properties.Item(2)->NodeKey, "Pfont[0]|Tlist_row");
}

TEST_F(ObjectTree, PicturesByElementTypeAndReferenceFilesDimmed)
{
    Load("<header>\n<layer h1>\n</layer>\n</header>\n<layer l>\n<text t>\n<list li>\n<sprite s>\n"
         "<custom c>\n</layer>\n<state st>\n<uselayer l/>\n</state>\n",
        "<header>\n<layer shared>\n</layer>\n</header>\n<layer refl x=1>\n<button b>\n</layer>\n");
    document.SetSourceFile(*Doc().Headers().Item("shared"), "/skins/ref/templates_ref.ui");
    const QList<QIcon> images = MakeMainImageList();
    auto picture = [&](const QModelIndex& index) {
        return index.data(Qt::DecorationRole).value<QIcon>().pixmap(20, 20).toImage();
    };
    const struct {
        const char* key;
        int image;
    } rows[] = { { "Ll", 8 }, { "Et|Ll", 9 }, { "Eli|Ll", 10 }, { "Es|Ll", 15 }, { "Ec|Ll", 16 },
        { "Sst", 21 }, { "Ul|Sst", 22 }, { "Eb|Lrefl", 13 } };
    for (const auto& row : rows)
        EXPECT_EQ(picture(Node(row.key)), images.at(row.image - 1).pixmap(20, 20).toImage())
            << row.key;
    // Property rows and the headers have no picture.
    EXPECT_TRUE(Node("Px|Lrefl").data(Qt::DecorationRole).isNull());
    const QModelIndex headers = view->model()->index(0, 0);
    ASSERT_EQ(Label(headers), "HEADERS");
    EXPECT_TRUE(headers.data(Qt::DecorationRole).isNull());

    // What came from a reference file is dimmed, with the file as tool tip where it is known.
    const QModelIndex shared = view->model()->index(0, 0, headers);
    ASSERT_EQ(Label(shared), "LAYER:shared");
    EXPECT_EQ(shared.data(Qt::ToolTipRole).toString(), Q("/skins/ref/templates_ref.ui"));
    const QBrush dimmed = QGuiApplication::palette().brush(QPalette::Disabled, QPalette::Text);
    for (const char* key : { "Lrefl", "Eb|Lrefl", "Px|Lrefl" })
        EXPECT_EQ(Node(key).data(Qt::ForegroundRole).value<QBrush>(), dimmed) << key;
    EXPECT_EQ(shared.data(Qt::ForegroundRole).value<QBrush>(), dimmed);
    for (const char* key : { "Ll", "Et|Ll" }) {
        EXPECT_TRUE(Node(key).data(Qt::ForegroundRole).isNull()) << key;
        EXPECT_TRUE(Node(key).data(Qt::ToolTipRole).isNull()) << key;
    }
    ASSERT_EQ(Label(view->model()->index(1, 0, headers)), "LAYER:h1");
    EXPECT_TRUE(view->model()->index(1, 0, headers).data(Qt::ForegroundRole).isNull());
}

TEST_F(ObjectTree, AFolderViewShowsLayersAndStatesOnly)
{
    Load("<header>\n<layer h>\n</layer>\n</header>\n<template t>\n<layer l>\n<text x>\n</layer>\n"
         "<observer o>\n</observer>\n<state s>\n",
        nullptr, true);
    EXPECT_TRUE(view->Model().LayersOnly());
    EXPECT_EQ(view->RootKeys(), (std::vector<std::string> { "Ll", "Ss" }));
    // A document without headers has no headers row.
    Load("<layer l>\n");
    EXPECT_EQ(view->RootKeys(), (std::vector<std::string> { "Ll" }));
}

TEST_F(ObjectTree, AUseShowsItsDefinitionOnceOpenedAndOnlyThen)
{
    const QModelIndex use = SourceNode("Ptemplate|Et|Lmain");
    DocumentTreeModel& model = view->Model();
    ASSERT_TRUE(model.hasChildren(use));
    EXPECT_TRUE(model.canFetchMore(use));
    EXPECT_EQ(model.rowCount(use), 0);
    Expand(Node("Ptemplate|Et|Lmain"));
    ASSERT_EQ(model.rowCount(use), 1);
    // The reference file's tbase, keyless, with its own properties.
    const QModelIndex definition = model.index(0, 0, use);
    EXPECT_EQ(model.data(definition).toString(), Q("TEMPLATE:tbase"));
    EXPECT_EQ(model.KeyOf(definition), "");
    ASSERT_EQ(model.rowCount(definition), 1);
    EXPECT_EQ(model.data(model.index(0, 0, definition)).toString(), Q("c=3"));
    EXPECT_EQ(model.KeyOf(model.index(0, 0, definition)), "");

    // A value naming no definition shows nothing; naming one, the definition, made anew.
    const ElementPtr t = Element("main", "t");
    Push(new SetPropertyValueCommand(document, t, t->Properties.Item("template"), "nothing"));
    EXPECT_FALSE(model.hasChildren(use));
    EXPECT_EQ(model.rowCount(use), 0);
    EXPECT_EQ(Label(Node("Ptemplate|Et|Lmain")), "template=nothing");
    // Open, the row shows the new definition at once.
    Push(new SetPropertyValueCommand(document, t, t->Properties.Item("template"), "tother"));
    EXPECT_TRUE(model.hasChildren(use));
    ASSERT_EQ(model.rowCount(use), 1);
    EXPECT_EQ(model.data(model.index(0, 0, use)).toString(), Q("TEMPLATE:tother"));
    // A font is shown below "fonttype" the same way.
    Push(new AddPropertyCommand(document, t, "fonttype", "f1"));
    const QModelIndex font = SourceNode("Pfonttype|Et|Lmain");
    EXPECT_TRUE(model.canFetchMore(font));
    model.fetchMore(font);
    EXPECT_EQ(model.data(model.index(0, 0, font)).toString(), Q("FONTTYPE:f1"));
}

TEST_F(ObjectTree, EveryUseOfATemplateShowsItsDefinitionWhenOpened)
{
    // t1 names t2 twice, t2 names t3 twice, and so on: a tree built ahead would double at every
    // level; built as the user opens it, it costs what is opened.
    std::string chain;
    for (int i = 1; i <= 25; ++i)
        chain += "<template t" + std::to_string(i) + " template=t" + std::to_string(i + 1)
            + " template=t" + std::to_string(i + 1) + ">\n";
    chain += "<layer main>\n<text a template=t1>\n<text b template=t1>\n";
    Load(chain.c_str());
    const std::size_t nodes = view->Model().NodeCount();
    const QAbstractItemModel* model = view->model();
    for (const char* key : { "Ptemplate|Ea|Lmain", "Ptemplate|Eb|Lmain" }) {
        const QModelIndex use = Node(key);
        ASSERT_TRUE(use.isValid()) << key;
        Expand(use);
        const QModelIndex t1 = model->index(0, 0, use);
        ASSERT_EQ(Label(t1), "TEMPLATE:t1");
        Expand(t1);
        ASSERT_EQ(model->rowCount(t1), 2);
        for (int i = 0; i < 2; ++i) {
            Expand(model->index(i, 0, t1));
            ASSERT_EQ(model->rowCount(model->index(i, 0, t1)), 1);
            const QModelIndex t2 = model->index(0, 0, model->index(i, 0, t1));
            EXPECT_EQ(Label(t2), "TEMPLATE:t2");
            Expand(t2);
            EXPECT_EQ(model->rowCount(t2), 2);
        }
    }
    // Each use opened made its definition with its two uses: no more.
    EXPECT_EQ(view->Model().NodeCount(), nodes + 2 * 3 + 4 * 3);
}

TEST_F(ObjectTree, ATemplateThatLeadsBackToItselfStops)
{
    Load("<template a template=b>\n<template b template=a>\n");
    const QAbstractItemModel* model = view->model();
    // a > template=b > TEMPLATE:b > template=a > TEMPLATE:a (a leaf: a is being shown).
    const QModelIndex a = Node("Ta");
    Expand(model->index(0, 0, a));
    const QModelIndex b = model->index(0, 0, model->index(0, 0, a));
    ASSERT_EQ(Label(b), "TEMPLATE:b");
    Expand(b);
    Expand(model->index(0, 0, b));
    const QModelIndex again = model->index(0, 0, model->index(0, 0, b));
    ASSERT_EQ(Label(again), "TEMPLATE:a");
    EXPECT_EQ(model->rowCount(again), 0);
    EXPECT_FALSE(model->hasChildren(again));
}

TEST_F(ObjectTree, AChainLongerThanTheLookupFollowsEndsAsALeaf)
{
    Load(TemplateChainText(clsOvrinInterface::kChainLinkLimit + 10).c_str());
    DocumentTreeModel& model = view->Model();
    // Opened level after level: as many definitions open as the lookup follows links, then a
    // leaf.
    int opened = 0;
    for (QModelIndex use = SourceNode("Ptemplate|Ee0|Lmain"); use.isValid();) {
        model.fetchMore(use);
        const QModelIndex definition = model.index(0, 0, use);
        if (model.rowCount(definition) == 0)
            break;
        ++opened;
        use = model.index(0, 0, definition);
    }
    EXPECT_EQ(opened, clsOvrinInterface::kChainLinkLimit);
}

TEST_F(ObjectTree, RowsWithoutChildrenHaveNoNodeObject)
{
    // The root, five root rows, ten elements and the one property row that names a definition;
    // the forty property rows have none, opened or not.
    EXPECT_EQ(view->Model().NodeCount(), 1u + 5u + 10u + 1u);
    Expand(Node("Ea|Lmain"));
    Expand(Node("Eb|Lmain"));
    EXPECT_EQ(view->Model().NodeCount(), 17u);
    EXPECT_TRUE(view->model()->flags(Node("Px|Ea|Lmain")) & Qt::ItemNeverHasChildren);
}

TEST_F(ObjectTree, TheModelFollowsEveryKindOfChangeAndUndo)
{
    // The model and its filter are checked by Qt's own tester after every change, with and
    // without a pattern.
    QAbstractItemModelTester modelCheck(
        &view->Model(), QAbstractItemModelTester::FailureReportingMode::Warning);
    QAbstractItemModelTester filterCheck(
        &view->Filter(), QAbstractItemModelTester::FailureReportingMode::Warning);
    std::vector<QString> warnings;
    const QtMessageHandler previous = qInstallMessageHandler(
        [](QtMsgType type, const QMessageLogContext&, const QString& message) {
            if (type == QtWarningMsg && message.contains(Q("FAIL")))
                ADD_FAILURE() << message.toStdString();
        });
    const ElementPtr main = Doc().Layers().Item("main");
    for (const char* pattern : { "", "x=2", "sprite", "zz" }) {
        SCOPED_TRACE(pattern);
        view->Filter().SetPattern(Q(pattern));
        Push(new AddElementCommand(document, main, "title", "TEXT", 2));
        EXPECT_TRUE(SourceNode("Etitle|Lmain").isValid());
        EXPECT_EQ(view->Model().rowCount(SourceNode("Etitle|Lmain")), 0);
        Push(new AddPropertyCommand(document, Element("main", "title"), "x", "21"));
        EXPECT_EQ(view->Model().KeyOf(view->Model().index(0, 0, SourceNode("Etitle|Lmain"))),
            "Px|Etitle|Lmain");
        Push(new SetPropertyValueCommand(
            document, Element("main", "a"), Property("main", "a", "x"), "20"));
        Push(new RemovePropertyCommand(document, Element("main", "b"), Property("main", "b", "y")));
        EXPECT_FALSE(SourceNode("Py|Eb|Lmain").isValid());
        Push(new RemoveElementCommand(document, main, Element("main", "c")));
        EXPECT_FALSE(SourceNode("Ec|Lmain").isValid());
        Push(new AddLayerCommand(document, "extra"));
        EXPECT_EQ(view->RootKeys().back(), "Lextra");
        Push(new RemoveLayerCommand(document, Doc().Layers().Item("other")));
        EXPECT_FALSE(SourceNode("Lother").isValid());
        EXPECT_FALSE(SourceNode("Enoxy|Lother").isValid());
        // Layers come back in their place, elements and properties too.
        while (document.UndoStack().canUndo())
            Undo();
        EXPECT_EQ(view->RootKeys(),
            (std::vector<std::string> { "Ttbase[0]", "Ttother", "Lmain", "Lother", "Sst" }));
        EXPECT_TRUE(SourceNode("Enoxy|Lother").isValid());
        EXPECT_EQ(view->Model().index(1, 0, SourceNode("Eb|Lmain")), SourceNode("Py|Eb|Lmain"));
        EXPECT_EQ(view->Model().index(3, 0, SourceNode("Lmain")), SourceNode("Ec|Lmain"));
        EXPECT_FALSE(SourceNode("Etitle|Lmain").isValid());
        EXPECT_EQ(view->Model().data(SourceNode("Px|Ea|Lmain")).toString(), Q("x=10"));
        // A template shown below a use follows the changes of the template.
        const QModelIndex use = SourceNode("Ptemplate|Et|Lmain");
        view->Model().fetchMore(use);
        const ElementPtr tbase = Doc().Templates().Item("tbase");
        Push(new AddPropertyCommand(document, tbase, "fontsize", "12"));
        EXPECT_EQ(view->Model().rowCount(view->Model().index(0, 0, use)), 2);
        Undo();
        EXPECT_EQ(view->Model().rowCount(view->Model().index(0, 0, use)), 1);
    }
    view->Filter().SetPattern(QString());
    document.UndoStack().clear();
    qInstallMessageHandler(previous);
}

TEST_F(ObjectTree, ClicksAndKeysRaiseNodeClickedWithTheKey)
{
    Click("Ea|Lmain");
    EXPECT_EQ(clicked, std::vector<std::string> { "Ea|Lmain" });
    EXPECT_EQ(view->CurrentKey(), "Ea|Lmain");
    EXPECT_EQ(view->SelectedKeys(), std::vector<std::string> { "Ea|Lmain" });
    // The keyboard moves the current node: the editor hears of it as of a click.
    QTest::keyClick(view, Qt::Key_Down);
    EXPECT_EQ(clicked.back(), "Eb|Lmain");
    // Opening a node with the keyboard moves nothing.
    QTest::keyClick(view, Qt::Key_Right);
    EXPECT_EQ(clicked.size(), 2u);
    EXPECT_TRUE(view->isExpanded(Node("Eb|Lmain")));
    // A keyless node gives "".
    Expand(Node("Ptemplate|Et|Lmain"));
    ClickIndex(view->model()->index(0, 0, Node("Ptemplate|Et|Lmain")));
    EXPECT_EQ(clicked.back(), "");

    // Selecting by key moves the selection, scrolls to the node and raises nothing.
    clicked.clear();
    view->SelectKey("Pbmp|Enoxy|Lother");
    EXPECT_EQ(view->CurrentKey(), "Pbmp|Enoxy|Lother");
    EXPECT_FALSE(view->visualRect(view->currentIndex()).isEmpty());
    view->SelectKey("");
    EXPECT_EQ(view->CurrentKey(), "");
    EXPECT_TRUE(view->SelectedKeys().empty());
    EXPECT_TRUE(clicked.empty());
}

TEST_F(ObjectTree, MouseDownAndDoubleClickTellWhereAndWhat)
{
    std::vector<std::pair<Qt::MouseButton, QPoint>> downs;
    std::vector<std::string> doubles;
    QObject::connect(view, &ObjectTreeView::MouseDown,
        [&](Qt::MouseButton button, QPoint at) { downs.emplace_back(button, at); });
    QObject::connect(view, &ObjectTreeView::NodeDoubleClicked,
        [&](const std::string& key) { doubles.push_back(key); });
    // A right click selects the node under the pointer, as the menus of the nodes need.
    const QPoint at = PointOf(Node("Ec|Lmain"));
    QTest::mouseClick(view->viewport(), Qt::RightButton, {}, at);
    ASSERT_EQ(downs.size(), 1u);
    EXPECT_EQ(downs.at(0).first, Qt::RightButton);
    EXPECT_EQ(downs.at(0).second, at);
    EXPECT_EQ(view->KeyAt(at), "Ec|Lmain");
    EXPECT_EQ(view->CurrentKey(), "Ec|Lmain");
    EXPECT_EQ(view->KeyAt(QPoint(5, view->viewport()->height() - 2)), "");

    const QPoint text = PointOf(Node("Ptext|Eq|Lmain"));
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, text);
    QTest::mouseDClick(view->viewport(), Qt::LeftButton, {}, text);
    EXPECT_EQ(doubles, std::vector<std::string> { "Ptext|Eq|Lmain" });
}

TEST_F(ObjectTree, WhatWasOpenInARemovedSubtreeOpensAgainWhenAnUndoBringsItBack)
{
    Expand(Node("Lother"));
    Expand(Node("Enoxy|Lother"));
    Expand(Node("Lmain"));
    Expand(Node("Et|Lmain"));
    Expand(Node("Ptemplate|Et|Lmain"));
    const QModelIndex definition = view->model()->index(0, 0, Node("Ptemplate|Et|Lmain"));
    Expand(definition);
    const std::string before = Seen();

    const ElementPtr main = Doc().Layers().Item("main");
    Push(new RemoveElementCommand(document, main, Element("main", "t")));
    Push(new RemoveLayerCommand(document, Doc().Layers().Item("other")));
    ASSERT_FALSE(Node("Lother").isValid());
    Undo();
    Undo();
    EXPECT_EQ(Seen(), before);
    EXPECT_TRUE(view->isExpanded(view->model()->index(0, 0, Node("Ptemplate|Et|Lmain"))));

    // The current node removed, the tree moves it to the next one.
    Click("Eb|Lmain");
    Push(new RemoveElementCommand(document, main, Element("main", "b")));
    EXPECT_EQ(view->CurrentKey(), "Ec|Lmain");

    // Collapsed by key.
    view->Collapse("Lother");
    EXPECT_FALSE(view->isExpanded(Node("Lother")));
}

} // namespace
