#include "StatementFieldPages.h"

#include <cstddef>

#include <QCheckBox>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QToolButton>
#include <QVBoxLayout>

#include "foundation/StringTable.h"
#include "model/EventObj.h"
#include "script/statements/BlockStatements.h"
#include "script/statements/ClipStatements.h"
#include "script/statements/ContentStatements.h"
#include "script/statements/DeclarationStatements.h"
#include "script/statements/FrameStatements.h"
#include "script/statements/LoadStatements.h"
#include "script/statements/Statements.h"
#include "script/statements/StringIds.h"
#include "script/statements/conversion/ConversionText.h"
#include "script/statements/events/EventKinds.h"
#include "script/statements/ui/StatementPages.h"
#include "script/statements/ui/StringIds.h"

namespace
{
// A field of the object class T through a getter returning something QVariant takes and a setter
// taking the QVariant.
template <class T, class G, class S>
SPageField Field(SPageField::EKind eKind, unsigned nLabel, G get, S set)
{
    SPageField field;
    field.eKind = eKind;
    field.nLabel = nLabel;
    field.fnGet = [get](CBrivoObj* p) { return QVariant(get(dynamic_cast<T*>(p))); };
    field.fnSet = [set](CBrivoObj* p, const QVariant& v) { set(dynamic_cast<T*>(p), v); };
    return field;
}

template <class T, class G, class S>
SPageField Text(unsigned nLabel, G get, S set)
{
    return Field<T>(SPageField::TEXT, nLabel, get, set);
}

template <class T, class G, class S>
SPageField Check(unsigned nLabel, G get, S set)
{
    return Field<T>(SPageField::CHECK, nLabel, get, set);
}

template <class T, class G, class S>
SPageField Choice(unsigned nLabel, std::vector<unsigned> aChoices, G get, S set)
{
    SPageField field = Field<T>(SPageField::CHOICE, nLabel, get, set);
    field.aChoices = std::move(aChoices);
    return field;
}

// A text checked as script while the user types; with a toggle, only while the expression check box
// that many fields away is on.
SPageField Script(SPageField field, CActionScriptBox::ECheck eCheck = CActionScriptBox::CHECK_EXPRESSION,
                  int nToggle = 0)
{
    field.eCheck = eCheck;
    field.nToggle = nToggle;
    return field;
}

SPageField SameRow(SPageField field)
{
    field.bSameRow = true;
    return field;
}

SPageField MultiLine(SPageField field)
{
    field.bMultiLine = true;
    return field;
}

// The target path of a statement: shown first, set after the other fields.
SPageField Target()
{
    SPageField field = Text<CActionObj>(
        IDS_PAGE_TARGET, [](CActionObj* p) { return p->GetTargetPath(); },
        [](CActionObj* p, const QVariant& v) { p->SetTargetPath(v.toString()); });
    field.bSetLast = true;
    return field;
}

// A text that may be literal or an expression: its box and, beside it, the expression toggle.
template <class T>
void AddScriptField(std::vector<SPageField>& aFields, unsigned nLabel, SScriptField T::*pMember)
{
    aFields.push_back(
        Script(Text<T>(
                   nLabel, [pMember](T* p) { return (p->*pMember).strText; },
                   [pMember](T* p, const QVariant& v) { (p->*pMember).strText = v.toString(); }),
               CActionScriptBox::CHECK_EXPRESSION, 1));
    aFields.push_back(SameRow(Check<T>(
        IDS_PAGE_EXPRESSION, [pMember](T* p) { return (p->*pMember).nExpression != 0; },
        [pMember](T* p, const QVariant& v) { (p->*pMember).nExpression = v.toBool() ? 1 : 0; })));
}

// A list of names or arguments, shown as one text with commas.
QString JoinList(const QStringList& a)
{
    return a.join(QStringLiteral(", "));
}

QStringList SplitList(const QString& str)
{
    QStringList a = SplitArguments(str);
    for (QString& s : a)
    {
        s = s.trimmed();
    }
    a.removeAll(QString());
    return a;
}

// The access words of a class member: public, private and static.
template <class T>
void AddAccessFields(std::vector<SPageField>& aFields)
{
    aFields.push_back(Check<T>(
        IDS_PAGE_PUBLIC, [](T* p) { return p->m_access.bPublic; },
        [](T* p, const QVariant& v) { p->m_access.SetPublic(v.toBool()); }));
    aFields.push_back(SameRow(Check<T>(
        IDS_PAGE_PRIVATE, [](T* p) { return p->m_access.bPrivate; },
        [](T* p, const QVariant& v) { p->m_access.SetPrivate(v.toBool()); })));
    aFields.push_back(SameRow(Check<T>(
        IDS_PAGE_STATIC, [](T* p) { return p->m_access.bStatic; },
        [](T* p, const QVariant& v) { p->m_access.bStatic = v.toBool(); })));
}

// A text of a statement, or of the event list entry that stands for the same line between handlers.
template <class S, class E, class GS, class GE, class SS, class SE>
SPageField StatementOrEntryText(unsigned nLabel, GS getStatement, GE getEntry, SS setStatement, SE setEntry)
{
    return Text<CBrivoObj>(
        nLabel,
        [getStatement, getEntry](CBrivoObj* p)
        {
            auto* pStatement = dynamic_cast<S*>(p);
            return pStatement ? QString(getStatement(pStatement)) : QString(getEntry(static_cast<E*>(p)));
        },
        [setStatement, setEntry](CBrivoObj* p, const QVariant& v)
        {
            if (auto* pStatement = dynamic_cast<S*>(p))
            {
                setStatement(pStatement, v.toString());
            }
            else
            {
                setEntry(static_cast<E*>(p), v.toString());
            }
        });
}

// The jump and the if-frame-loaded page share their scene, kind and frame fields.
template <class T>
void AddFrameFields(std::vector<SPageField>& aFields)
{
    aFields.push_back(Target());
    aFields.push_back(Text<T>(
        IDS_PAGE_SCENE, [](T* p) { return p->GetScene(); },
        [](T* p, const QVariant& v) { p->SetScene(v.toString()); }));
    aFields.push_back(Choice<T>(
        0, {IDS_PAGE_GOTO_FRAME, IDS_PAGE_GOTO_LABEL, IDS_PAGE_SKIP_FRAMES},
        [](T* p) { return p->GetFrameKind(); }, [](T* p, const QVariant& v) { p->SetFrameKind(v.toInt()); }));
    aFields.push_back(Text<T>(
        IDS_PAGE_FRAME, [](T* p) { return p->GetFrame(); },
        [](T* p, const QVariant& v) { p->SetFrame(v.toString()); }));
}

std::vector<SFieldPageKind> MakeStatementKinds()
{
    std::vector<SFieldPageKind> a;
    using C = CActionElse;
    a.push_back({"CActionElseDlg",
                 {"CActionElse"},
                 false,
                 {Script(Text<C>(
                      IDS_PAGE_CONDITION, [](C* p) { return p->GetCondition(); },
                      [](C* p, const QVariant& v) { p->SetCondition(v.toString()); })),
                  Check<C>(
                      IDS_PAGE_ELSE_IF, [](C* p) { return p->IsElseIf(); },
                      [](C* p, const QVariant& v) { p->SetElseIf(v.toBool()); })}});
    using F = CActionFor;
    a.push_back({"CActionForDlg",
                 {"CActionFor"},
                 false,
                 {Script(Text<F>(
                             IDS_PAGE_FOR, [](F* p) { return p->GetInitialiser(); },
                             [](F* p, const QVariant& v)
                             { p->SetLoop(v.toString(), p->GetCondition(), p->GetStep(), p->IsForIn()); }),
                         CActionScriptBox::CHECK_EXPRESSION_OR_STATEMENTS),
                  SameRow(Script(Text<F>(
                      IDS_PAGE_SEMICOLON, [](F* p) { return p->GetCondition(); },
                      [](F* p, const QVariant& v)
                      { p->SetLoop(p->GetInitialiser(), v.toString(), p->GetStep(), p->IsForIn()); }))),
                  SameRow(Script(Text<F>(
                                     IDS_PAGE_SEMICOLON, [](F* p) { return p->GetStep(); },
                                     [](F* p, const QVariant& v) {
                                         p->SetLoop(p->GetInitialiser(), p->GetCondition(), v.toString(),
                                                    p->IsForIn());
                                     }),
                                 CActionScriptBox::CHECK_EXPRESSION_OR_STATEMENTS)),
                  Check<F>(
                      IDS_PAGE_FOR_IN, [](F* p) { return p->IsForIn(); },
                      [](F* p, const QVariant& v)
                      { p->SetLoop(p->GetInitialiser(), p->GetCondition(), p->GetStep(), v.toBool()); })}});
    using Ca = CActionCatch;
    a.push_back({"CActionCatchDlg",
                 {"CActionCatch"},
                 false,
                 {Text<Ca>(
                      IDS_PAGE_CATCH_VARIABLE, [](Ca* p) { return p->GetVariable(); },
                      [](Ca* p, const QVariant& v) { p->SetVariable(v.toString(), p->GetType()); }),
                  Text<Ca>(
                      IDS_PAGE_TYPE, [](Ca* p) { return p->GetType(); },
                      [](Ca* p, const QVariant& v) { p->SetVariable(p->GetVariable(), v.toString()); })}});
    using Cl = CActionCall;
    a.push_back({"CActionCallDlg",
                 {"CActionCall"},
                 false,
                 {Target(),
                  Script(Text<Cl>(
                             IDS_PAGE_LABEL, [](Cl* p) { return p->GetLabelText(); },
                             [](Cl* p, const QVariant& v) { p->SetLabel(v.toString(), p->IsExpression()); }),
                         CActionScriptBox::CHECK_EXPRESSION, 1),
                  SameRow(Check<Cl>(
                      IDS_PAGE_EXPRESSION, [](Cl* p) { return p->IsExpression(); },
                      [](Cl* p, const QVariant& v) { p->SetLabel(p->GetLabelText(), v.toBool()); }))}});
    using Cf = CActionCallFunction;
    a.push_back({"CActionCallFunctionDlg",
                 {"CActionCallFunction"},
                 false,
                 {Target(),
                  Text<Cf>(
                      IDS_PAGE_FUNCTION, [](Cf* p) { return p->GetFunctionName(); },
                      [](Cf* p, const QVariant& v) { p->SetFunctionName(v.toString()); }),
                  Text<Cf>(
                      IDS_PAGE_ARGS, [](Cf* p) { return JoinList(p->GetArguments()); },
                      [](Cf* p, const QVariant& v) { p->SetArguments(SplitList(v.toString())); })}});
    using D = CActionDuplicateSprite;
    a.push_back(
        {"CActionDuplicateSpriteDlg",
         {"CActionDuplicateSprite"},
         false,
         {Target(),
          Script(Text<D>(
                     IDS_PAGE_NAME, [](D* p) { return p->GetNewName(); },
                     [](D* p, const QVariant& v)
                     { p->SetCopy(v.toString(), p->IsNameExpression(), p->GetDepth()); }),
                 CActionScriptBox::CHECK_EXPRESSION, 1),
          SameRow(Check<D>(
              IDS_PAGE_EXPRESSION, [](D* p) { return p->IsNameExpression(); },
              [](D* p, const QVariant& v) { p->SetCopy(p->GetNewName(), v.toBool(), p->GetDepth()); })),
          Script(Text<D>(
              IDS_PAGE_DEPTH, [](D* p) { return p->GetDepth(); },
              [](D* p, const QVariant& v)
              { p->SetCopy(p->GetNewName(), p->IsNameExpression(), v.toString()); }))}});
    using S = CActionStartDrag;
    const auto bound = [](unsigned nLabel, int nSide)
    {
        return Script(Text<S>(
            nLabel,
            [nSide](S* p)
            {
                const QString* a[] = {&p->GetLeft(), &p->GetTop(), &p->GetRight(), &p->GetBottom()};
                return *a[nSide];
            },
            [nSide](S* p, const QVariant& v)
            {
                QString a[] = {p->GetLeft(), p->GetTop(), p->GetRight(), p->GetBottom()};
                a[nSide] = v.toString();
                const bool bConstrained = p->IsConstrained();
                p->SetBounds(a[0], a[1], a[2], a[3]);
                p->SetConstrained(bConstrained);
            }));
    };
    a.push_back({"CActionStartDragDlg",
                 {"CActionStartDrag"},
                 false,
                 {Target(),
                  Text<S>(
                      IDS_PAGE_LOCK, [](S* p) { return p->GetLockText(); },
                      [](S* p, const QVariant& v) { p->SetLockText(v.toString()); }),
                  Check<S>(
                      IDS_PAGE_CONSTRAIN, [](S* p) { return p->IsConstrained(); },
                      [](S* p, const QVariant& v) { p->SetConstrained(v.toBool()); }),
                  bound(IDS_PAGE_LEFT, 0), SameRow(bound(IDS_PAGE_RIGHT, 2)), bound(IDS_PAGE_TOP, 1),
                  SameRow(bound(IDS_PAGE_BOTTOM, 3))}});
    using G = CActionGotoFrame;
    SFieldPageKind gotoFrame{"CActionGotoFrameDlg", {"CActionGotoFrame"}, false, {}};
    AddFrameFields<G>(gotoFrame.aFields);
    gotoFrame.aFields.push_back(Check<G>(
        IDS_PAGE_AND_PLAY, [](G* p) { return p->IsPlay(); },
        [](G* p, const QVariant& v) { p->SetPlay(v.toBool()); }));
    a.push_back(std::move(gotoFrame));
    SFieldPageKind frameLoaded{"CActionIfFrameLoadedDlg", {"CActionIfFrameLoaded"}, false, {}};
    AddFrameFields<CActionIfFrameLoaded>(frameLoaded.aFields);
    a.push_back(std::move(frameLoaded));
    const std::vector<unsigned> aVariables = {IDS_PAGE_NO_VARS, IDS_PAGE_GET, IDS_PAGE_POST};
    using U = CActionGotoURL;
    SFieldPageKind url{"CActionGotoURLDlg", {"CActionGotoURL"}, false, {}};
    AddScriptField(url.aFields, IDS_PAGE_URL, &U::m_url);
    AddScriptField(url.aFields, IDS_PAGE_WINDOW, &U::m_window);
    url.aFields.push_back(Choice<U>(
        IDS_PAGE_VARIABLES, aVariables, [](U* p) { return int(p->m_nVariables); },
        [](U* p, const QVariant& v) { p->m_nVariables = v.toInt(); }));
    a.push_back(std::move(url));
    SFieldPageKind mail{"CActionMailtoDlg", {"CActionMailto"}, false, {}};
    const unsigned anMail[] = {IDS_PAGE_TO, IDS_PAGE_CC, IDS_PAGE_SUBJECT, IDS_PAGE_BODY};
    for (int i = 0; i < 4; ++i)
    {
        mail.aFields.push_back(
            Script(Text<CActionMailto>(
                       anMail[i], [i](CActionMailto* p) { return p->m_aFields[i].strText; },
                       [i](CActionMailto* p, const QVariant& v) { p->m_aFields[i].strText = v.toString(); }),
                   CActionScriptBox::CHECK_EXPRESSION, 1));
        mail.aFields.push_back(SameRow(Check<CActionMailto>(
            IDS_PAGE_EXPRESSION, [i](CActionMailto* p) { return p->m_aFields[i].nExpression != 0; },
            [i](CActionMailto* p, const QVariant& v) { p->m_aFields[i].nExpression = v.toBool() ? 1 : 0; })));
    }
    a.push_back(std::move(mail));
    using J = CActionJavascript;
    a.push_back({"CActionJavascriptDlg",
                 {"CActionJavascript"},
                 false,
                 {Check<J>(
                      IDS_PAGE_EXPRESSION, [](J* p) { return p->m_text.nExpression != 0; },
                      [](J* p, const QVariant& v) { p->m_text.nExpression = v.toBool() ? 1 : 0; }),
                  Script(Text<J>(
                             0, [](J* p) { return p->m_text.strText; },
                             [](J* p, const QVariant& v) { p->m_text.strText = v.toString(); }),
                         CActionScriptBox::CHECK_EXPRESSION, -1)}});
    SFieldPageKind fscommand{"CActionFSCommandDlg", {"CActionFSCommand"}, false, {}};
    AddScriptField(fscommand.aFields, IDS_PAGE_COMMAND, &CActionFSCommand::m_command);
    AddScriptField(fscommand.aFields, IDS_PAGE_ARGUMENT, &CActionFSCommand::m_argument);
    a.push_back(std::move(fscommand));
    using N = CActionIfNear;
    a.push_back({"CActionIfNearDlg",
                 {"CActionIfNear"},
                 false,
                 {Target(),
                  Text<N>(
                      IDS_PAGE_OTHER, [](N* p) { return p->GetOtherTarget(); },
                      [](N* p, const QVariant& v)
                      { p->SetNearness(v.toString(), p->GetFirstDistance(), p->GetSecondDistance()); }),
                  Script(Text<N>(
                      IDS_PAGE_X, [](N* p) { return p->GetFirstDistance(); },
                      [](N* p, const QVariant& v)
                      { p->SetNearness(p->GetOtherTarget(), v.toString(), p->GetSecondDistance()); })),
                  SameRow(Script(Text<N>(
                      IDS_PAGE_Y, [](N* p) { return p->GetSecondDistance(); },
                      [](N* p, const QVariant& v)
                      { p->SetNearness(p->GetOtherTarget(), p->GetFirstDistance(), v.toString()); })))}});
    a.push_back({"CActionIfDroppedOnDlg", {"CActionIfDroppedOn"}, false, {Target()}});
    a.push_back({"CActionSetTargetDlg", {"CActionRemoveSprite", "CActionSetTarget"}, false, {Target()}});
    a.push_back({"CActionSetTargetDlgSpritesOnly", {"CActionPlay", "CActionStop"}, false, {Target()}});
    using L = CActionLabel;
    a.push_back({"CActionLabelDlg",
                 {"CActionLabel"},
                 false,
                 {Text<L>(
                      IDS_PAGE_LABEL, [](L* p) { return p->GetLabelName(); },
                      [](L* p, const QVariant& v) { p->SetLabelName(v.toString()); }),
                  Check<L>(
                      IDS_PAGE_ANCHOR, [](L* p) { return p->IsAnchor(); },
                      [](L* p, const QVariant& v) { p->SetAnchor(v.toBool()); })}});
    using M = CActionLoadMovie;
    const SPageField level = Script(Text<M>(
        IDS_PAGE_LEVEL, [](M* p) { return p->GetLevel(); },
        [](M* p, const QVariant& v) { p->SetLevel(v.toString()); }));
    SFieldPageKind load{"CActionLoadMovieDlg", {"CActionLoadMovie"}, false, {}};
    AddScriptField(load.aFields, IDS_PAGE_URL, &M::m_url);
    load.aFields.push_back(level);
    load.aFields.push_back(Target());
    load.aFields.push_back(Check<M>(
        IDS_PAGE_LOAD_VARS, [](M* p) { return p->IsVariables(); },
        [](M* p, const QVariant& v) { p->SetVariables(v.toBool()); }));
    load.aFields.push_back(Choice<M>(
        IDS_PAGE_VARIABLES, aVariables, [](M* p) { return int(p->m_nVariables); },
        [](M* p, const QVariant& v) { p->m_nVariables = v.toInt(); }));
    a.push_back(std::move(load));
    a.push_back({"CActionUnloadMovieDlg", {"CActionUnloadMovie"}, false, {level, Target()}});
    using P = CActionPlaySound;
    a.push_back({"CActionPlaySoundDlg",
                 {"CActionPlaySound"},
                 false,
                 {Text<P>(
                      IDS_PAGE_SOUND, [](P* p) { return p->GetContentName(); },
                      [](P* p, const QVariant& v) { p->SetContentName(v.toString()); }),
                  Check<P>(
                      IDS_PAGE_STOP_SOUND, [](P* p) { return p->IsStop(); },
                      [](P* p, const QVariant& v) { p->SetStop(v.toBool()); }),
                  Text<P>(
                      IDS_PAGE_LOOPS, [](P* p) { return QString::number(p->GetLoopCount()); },
                      [](P* p, const QVariant& v) { p->SetLoopCount(v.toString().toInt()); }),
                  SameRow(Text<P>(
                      IDS_PAGE_VOLUME, [](P* p) { return QString::number(p->GetVolume()); },
                      [](P* p, const QVariant& v) { p->SetVolume(v.toString().toDouble()); }))}});
    a.push_back({"CActionPreloadContentDlg", {"CActionPreloadContent"}, false, {}});
    using De = CActionDeclaration;
    SFieldPageKind declare{
        "CActionDeclareDlg",
        {"CActionDeclaration"},
        false,
        {Text<De>(
             IDS_PAGE_NAME, [](De* p) { return p->GetVariableName(); },
             [](De* p, const QVariant& v) { p->SetDeclaration(v.toString(), p->GetType(), p->GetValue()); }),
         Text<De>(
             IDS_PAGE_TYPE, [](De* p) { return p->GetType(); },
             [](De* p, const QVariant& v)
             { p->SetDeclaration(p->GetVariableName(), v.toString(), p->GetValue()); }),
         MultiLine(Script(Text<De>(
             IDS_PAGE_ASSIGN_VALUE, [](De* p) { return p->GetValue(); },
             [](De* p, const QVariant& v)
             { p->SetDeclaration(p->GetVariableName(), p->GetType(), v.toString()); }))),
         Check<De>(
             IDS_PAGE_CONSTANT, [](De* p) { return p->IsConstant(); },
             [](De* p, const QVariant& v) { p->SetConstant(v.toBool()); })}};
    AddAccessFields<De>(declare.aFields);
    a.push_back(std::move(declare));
    using Me = CActionMethod;
    SFieldPageKind method{
        "CActionMethodDlg",
        {"CActionMethod"},
        false,
        {Text<Me>(
             IDS_PAGE_FUNCTION, [](Me* p) { return p->GetMethodName(); },
             [](Me* p, const QVariant& v)
             { p->SetSignature(v.toString(), p->GetParameters(), p->GetReturnType()); }),
         Text<Me>(
             IDS_PAGE_TYPE, [](Me* p) { return p->GetReturnType(); },
             [](Me* p, const QVariant& v)
             { p->SetSignature(p->GetMethodName(), p->GetParameters(), v.toString()); }),
         Check<Me>(
             IDS_PAGE_GET_FLAG, [](Me* p) { return p->IsGetter(); },
             [](Me* p, const QVariant& v) { p->SetGetter(v.toBool()); }),
         SameRow(Check<Me>(
             IDS_PAGE_SET_FLAG, [](Me* p) { return p->IsSetter(); },
             [](Me* p, const QVariant& v) { p->SetSetter(v.toBool()); })),
         Text<Me>(
             IDS_PAGE_ARGS, [](Me* p) { return JoinList(p->GetParameters()); },
             [](Me* p, const QVariant& v)
             { p->SetSignature(p->GetMethodName(), SplitList(v.toString()), p->GetReturnType()); })}};
    AddAccessFields<Me>(method.aFields);
    a.push_back(std::move(method));
    // The import and include pages edit the statement, or the entry of that kind that stands on its
    // own between the handlers.
    a.push_back({"CActionImportDlg",
                 {"CActionImport", "CEventImport"},
                 false,
                 {StatementOrEntryText<CActionImport, CEventImport>(
                     IDS_PAGE_IMPORT, [](CActionImport* p) { return p->GetFullName(); },
                     [](CEventImport* p) { return p->GetQualifiedImportName(); },
                     [](CActionImport* p, const QString& str) { p->SetFullName(str); },
                     [](CEventImport* p, const QString& str) { p->SetQualifiedImportName(str); })}});
    a.push_back({"CActionIncludeDlg",
                 {"CActionInclude", "CEventInclude"},
                 false,
                 {StatementOrEntryText<CActionInclude, CEventInclude>(
                     IDS_PAGE_INCLUDE, [](CActionInclude* p) { return p->GetFileName(); },
                     [](CEventInclude* p) { return p->GetEntryText(); },
                     [](CActionInclude* p, const QString& str) { p->SetFileName(str); },
                     [](CEventInclude* p, const QString& str) { p->SetEntryText(str); })}});
    return a;
}

std::vector<SFieldPageKind> MakeEventKinds()
{
    std::vector<SFieldPageKind> a;
    using A = CEventAtFrame;
    a.push_back(
        {"CEventAtFrameDlg",
         {"CEventAtFrame"},
         true,
         {Text<A>(
              IDS_PAGE_ON_FRAME,
              [](A* p) { return QString::number(p->GetFrame() >= 0 ? p->GetFrame() + 1 : p->GetFrame()); },
              [](A* p, const QVariant& v) { p->SetFrame(std::max(0, v.toString().toInt() - 1)); }),
          Check<A>(
              IDS_PAGE_AFTER_PLACED, [](A* p) { return p->IsAfterPlacedObjectEvents(); },
              [](A* p, const QVariant& v) { p->SetAfterPlacedObjectEvents(v.toBool()); })}});
    using E = CEventEnterFrame;
    a.push_back({"CEventEnterFrameDlg",
                 {"CEventEnterFrame"},
                 true,
                 {Check<E>(
                     IDS_PAGE_EVERY_FRAME, [](E* p) { return p->IsEveryFrame(); },
                     [](E* p, const QVariant& v) { p->SetEveryFrame(v.toBool()); })}});
    using Ch = CEventChanged;
    a.push_back({"CEventChangedDlg",
                 {"CEventChanged"},
                 true,
                 {Choice<Ch>(
                     IDS_PAGE_SCOPE, {IDS_PAGE_THIS_OBJECT, IDS_PAGE_PARENT_OBJECT},
                     [](Ch* p) { return p->IsSelfEvent() ? 0 : 1; },
                     [](Ch* p, const QVariant& v) { p->SetChangedSelf(v.toInt() == 0); })}});
    using Cl = CEventClass;
    // The class's names and flags: each change prints the declaration again.
    auto declare = [](Cl* p, const QString& strExtends, const QString& strImplements, bool bDynamic,
                      bool bInterface, bool bIntrinsic)
    { p->SetDeclaration(strExtends, strImplements, bDynamic, bInterface, bIntrinsic); };
    a.push_back({"CEventClassDlg",
                 {"CEventClass"},
                 true,
                 {Text<Cl>(
                      IDS_PAGE_CLASS, [](Cl* p) { return p->GetQualifiedClassName(); },
                      [](Cl* p, const QVariant& v) { p->SetQualifiedClassName(v.toString().trimmed()); }),
                  Text<Cl>(
                      IDS_PAGE_EXTENDS, [](Cl* p) { return p->GetExtends(); },
                      [declare](Cl* p, const QVariant& v)
                      {
                          declare(p, v.toString().trimmed(), p->GetImplements(), p->IsDynamic(),
                                  p->IsInterface(), p->IsIntrinsic());
                      }),
                  Text<Cl>(
                      IDS_PAGE_IMPLEMENTS, [](Cl* p) { return p->GetImplements(); },
                      [declare](Cl* p, const QVariant& v) {
                          declare(p, p->GetExtends(), v.toString().trimmed(), p->IsDynamic(),
                                  p->IsInterface(), p->IsIntrinsic());
                      }),
                  Check<Cl>(
                      IDS_PAGE_DYNAMIC, [](Cl* p) { return p->IsDynamic(); },
                      [declare](Cl* p, const QVariant& v) {
                          declare(p, p->GetExtends(), p->GetImplements(), v.toBool(), p->IsInterface(),
                                  p->IsIntrinsic());
                      }),
                  SameRow(Check<Cl>(
                      IDS_PAGE_INTRINSIC, [](Cl* p) { return p->IsIntrinsic(); },
                      [declare](Cl* p, const QVariant& v) {
                          declare(p, p->GetExtends(), p->GetImplements(), p->IsDynamic(), p->IsInterface(),
                                  v.toBool());
                      })),
                  SameRow(Check<Cl>(
                      IDS_PAGE_INTERFACE, [](Cl* p) { return p->IsInterface(); },
                      [declare](Cl* p, const QVariant& v) {
                          declare(p, p->GetExtends(), p->GetImplements(), p->IsDynamic(), v.toBool(),
                                  p->IsIntrinsic());
                      }))}});
    return a;
}
} // namespace

const std::vector<SFieldPageKind>& FieldPageKinds()
{
    static const std::vector<SFieldPageKind> s_aKinds = []
    {
        std::vector<SFieldPageKind> a = MakeStatementKinds();
        for (SFieldPageKind& kind : MakeEventKinds())
        {
            a.push_back(std::move(kind));
        }
        return a;
    }();
    return s_aKinds;
}

CActionFieldsDlg::CActionFieldsDlg(const SFieldPageKind& kind, IScriptAssistantHost* pHost, QWidget* pParent)
    : CActionSubDlg(pHost, pParent)
    , m_kind(kind)
{
    setObjectName(QString::fromLatin1(kind.pszPageClass));
    auto* pColumn = new QVBoxLayout(this);
    pColumn->setContentsMargins(4, 2, 4, 2);
    QHBoxLayout* pRow = nullptr;
    for (const SPageField& field : kind.aFields)
    {
        if (!pRow || !field.bSameRow)
        {
            pRow = new QHBoxLayout;
            pColumn->addLayout(pRow);
        }
        if (field.eKind != SPageField::CHECK && field.nLabel)
        {
            pRow->addWidget(new QLabel(LoadResString(field.nLabel), this));
        }
        QWidget* pControl = nullptr;
        switch (field.eKind)
        {
        case SPageField::TEXT:
        {
            CActionScriptBox* pBox = CreateScriptBox(field.eCheck);
            pRow->addWidget(pBox, 1);
            pControl = pBox;
            if (field.bMultiLine)
            {
                auto* pMore = new QToolButton(this);
                pMore->setObjectName(QStringLiteral("MultiLineButton"));
                pMore->setText(LoadResString(IDS_PAGE_MULTILINE));
                pMore->setToolTip(LoadResString(IDS_PAGE_MULTILINE_TIP));
                const size_t nField = m_aControls.size();
                connect(pMore, &QToolButton::clicked, this, [this, nField] { OpenFieldEditor(nField); });
                pRow->addWidget(pMore);
            }
            break;
        }
        case SPageField::CHECK:
        {
            auto* pCheck = new QCheckBox(LoadResString(field.nLabel), this);
            connect(pCheck, &QCheckBox::clicked, this,
                    [this]
                    {
                        UpdateToggledChecks();
                        ApplyAndRefresh();
                    });
            pRow->addWidget(pCheck);
            pControl = pCheck;
            break;
        }
        case SPageField::CHOICE:
        {
            auto* pCombo = new QComboBox(this);
            for (unsigned nItem : field.aChoices)
            {
                pCombo->addItem(LoadResString(nItem));
            }
            connect(pCombo, &QComboBox::activated, this, [this] { ApplyAndRefresh(); });
            pRow->addWidget(pCombo);
            pControl = pCombo;
            break;
        }
        }
        m_aControls.push_back(pControl);
    }
    pColumn->addStretch(1);
}

bool CActionFieldsDlg::IsOfKind(const CBrivoObj* pObject) const
{
    if (!pObject)
    {
        return false;
    }
    const QLatin1StringView strClass(pObject->GetRuntimeClass()->m_lpszClassName);
    for (const char* psz : m_kind.aClasses)
    {
        if (strClass == QLatin1StringView(psz))
        {
            return true;
        }
    }
    return false;
}

CBrivoObj* CActionFieldsDlg::GetEditedObject() const
{
    // A statement page may also edit an event list entry of its kind (the import and include pages).
    if (CActionObj* pStatement = m_kind.bEvent ? nullptr : GetEditedStatement(); IsOfKind(pStatement))
    {
        return pStatement;
    }
    CEventObj* pEvent = GetEditedEvent();
    return IsOfKind(pEvent) ? pEvent : nullptr;
}

bool CActionFieldsDlg::CanEdit() const
{
    return GetEditedObject() != nullptr;
}

void CActionFieldsDlg::LoadFields()
{
    if (!CanEdit())
    {
        return;
    }
    CBrivoObj* pObject = GetEditedObject();
    for (size_t i = 0; i < m_aControls.size(); ++i)
    {
        const QVariant value = m_kind.aFields[i].fnGet(pObject);
        QWidget* pControl = m_aControls[i];
        const QSignalBlocker block(pControl);
        if (auto* pBox = qobject_cast<CActionScriptBox*>(pControl))
        {
            pBox->setText(value.toString());
        }
        else if (auto* pCheck = qobject_cast<QCheckBox*>(pControl))
        {
            pCheck->setChecked(value.toBool());
        }
        else if (auto* pCombo = qobject_cast<QComboBox*>(pControl))
        {
            pCombo->setCurrentIndex(value.toInt());
        }
    }
    UpdateToggledChecks();
}

void CActionFieldsDlg::UpdateToggledChecks()
{
    for (size_t i = 0; i < m_aControls.size(); ++i)
    {
        const SPageField& field = m_kind.aFields[i];
        auto* pBox = qobject_cast<CActionScriptBox*>(m_aControls[i]);
        const ptrdiff_t nToggle = ptrdiff_t(i) + field.nToggle;
        if (!pBox || field.nToggle == 0 || nToggle < 0 || nToggle >= ptrdiff_t(m_aControls.size()))
        {
            continue;
        }
        auto* pToggle = qobject_cast<QCheckBox*>(m_aControls[size_t(nToggle)]);
        const CActionScriptBox::ECheck eCheck =
            pToggle && pToggle->isChecked() ? field.eCheck : CActionScriptBox::CHECK_NONE;
        if (pBox->GetCheck() != eCheck)
        {
            pBox->SetCheck(eCheck);
        }
    }
}

void CActionFieldsDlg::OpenFieldEditor(size_t i)
{
    if (!CanEdit())
    {
        return;
    }
    const SPageField& field = m_kind.aFields[i];
    OpenExpressionDialog(m_aControls[i], field.fnGet(GetEditedObject()).toString(),
                         [this, &field](const QString& strText)
                         {
                             if (!CanEdit())
                             {
                                 return;
                             }
                             field.fnSet(GetEditedObject(), strText);
                             HandBack(1);
                             LoadFromObject();
                         });
}

QVariant CActionFieldsDlg::ReadControl(size_t i) const
{
    QWidget* pControl = m_aControls[i];
    if (auto* pBox = qobject_cast<CActionScriptBox*>(pControl))
    {
        return pBox->text();
    }
    if (auto* pCheck = qobject_cast<QCheckBox*>(pControl))
    {
        return pCheck->isChecked();
    }
    return static_cast<QComboBox*>(pControl)->currentIndex();
}

bool CActionFieldsDlg::IsFieldChanged(size_t i, CBrivoObj* pObject) const
{
    const QVariant value = m_kind.aFields[i].fnGet(pObject);
    switch (m_kind.aFields[i].eKind)
    {
    case SPageField::TEXT:
    {
        // A value with line breaks shows on one line: it changed only when the box no longer shows it.
        const QString strBox = ReadControl(i).toString();
        return strBox != value.toString() && strBox != CActionOneExpressionDlg::ToOneLine(value.toString());
    }
    case SPageField::CHECK:
        return ReadControl(i).toBool() != value.toBool();
    case SPageField::CHOICE:
        return ReadControl(i).toInt() != value.toInt();
    }
    return false;
}

bool CActionFieldsDlg::Apply(int nFlags)
{
    if (!CanEdit())
    {
        return false;
    }
    CBrivoObj* pObject = GetEditedObject();
    std::vector<size_t> aChanged;
    for (size_t i = 0; i < m_aControls.size(); ++i)
    {
        if (IsFieldChanged(i, pObject))
        {
            aChanged.push_back(i);
        }
    }
    if (aChanged.empty())
    {
        return false;
    }
    // The values are read first: a setter may change what another field's getter gives.
    std::vector<QVariant> aValues;
    for (size_t i : aChanged)
    {
        aValues.push_back(ReadControl(i));
    }
    for (bool bLast : {false, true})
    {
        for (size_t n = 0; n < aChanged.size(); ++n)
        {
            const SPageField& field = m_kind.aFields[aChanged[n]];
            if (field.bSetLast == bLast)
            {
                field.fnSet(pObject, aValues[n]);
            }
        }
    }
    HandBack(nFlags);
    return true;
}

void CActionFieldsDlg::HandBack(int nFlags)
{
    auto* pEvent = dynamic_cast<CEventObj*>(GetEditedObject());
    if (!pEvent)
    {
        NotifyStatementApplied(nFlags);
    }
    else if (GetHost())
    {
        GetHost()->ApplyAssistantEvent(pEvent, nFlags);
    }
}
