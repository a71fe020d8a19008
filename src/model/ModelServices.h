#pragma once

#include <functional>

#include <QString>

class CBrivoObj;

// What the movie tree tells the outline trees of the program (the outline, library and scene
// trees). The program installs its implementation; without one nothing is shown.
class IOutlineTrees
{
public:
    virtual ~IOutlineTrees() = default;
    virtual void OnNodeSelected(CBrivoObj*) {}
    virtual void OnNodeDeselected(CBrivoObj*) {}
    virtual void OnNodeDetached(CBrivoObj*) {}
    virtual void OnExpandStateChanged(CBrivoObj*) {}
    // The children of the node changed: trees that show it rebuild its item.
    virtual void RebuildNode(CBrivoObj*) {}
    // Every tree that shows the node refreshes its row.
    virtual void UpdateObjectInAllTrees(CBrivoObj*) {}
    virtual void InvalidateAllTrees() {}
    virtual void InvalidateAllTreesExceptOutline() {}
    // The edit batch of a command starts and ends: trees collect what changed and rebuild once.
    virtual void BeginUpdateAllTrees() {}
    virtual void EndUpdateAllTrees() {}
};

// What the movie tree tells the stage view and its tools.
class IStageTools
{
public:
    virtual ~IStageTools() = default;
    // Ends the temporary group that transforms several selected objects as one.
    virtual void EndGroupTransform() {}
    virtual bool HasTransformGroup() const { return GetTransformGroup() != nullptr; }
    // The temporary group object that stands for the selection while it is transformed (null when none).
    virtual CBrivoObj* GetTransformGroup() const { return nullptr; }
    // The selection tool's transform mode: 2 distorts.
    virtual int GetTransformMode() const { return 0; }
    // The fill of a shape is being transformed rather than the shape.
    virtual bool IsFillTransform() const { return false; }
    virtual void InvalidateTransformGroup() {}
    // Empties the selection tool's list of objects being transformed when it refers to the symbol.
    virtual void ForgetTransformedSymbol(CBrivoObj*) {}
    // Ends direct text editing when the edited text is no longer the current symbol.
    virtual void EndTextEditingIfDeselected() {}
    // The state of the selection tool when it is the current tool of a frame: ssTransform,
    // ssReshape or ssThird; ssNoFrame without a frame, ssOtherTool for any other tool (a temporary
    // tool counts as another tool).
    enum eSelectToolState
    {
        ssNoFrame = -2,
        ssOtherTool = -1,
        ssTransform = 0,
        ssReshape = 1,
        ssThird = 2
    };
    virtual eSelectToolState GetSelectToolState() const { return ssNoFrame; }
};

// The program's progress window, which movie loads and component scripts open.
class IProgressWindow
{
public:
    virtual ~IProgressWindow() = default;
    virtual void Open(const QString&) {}
    // Opens it so that it shows at the first report, however soon the work ends.
    virtual void OpenShown(const QString& strTitle) { Open(strTitle); }
    virtual bool IsOpen() const { return false; }
    virtual void Close() {}
    // Answers false when the user cancelled.
    virtual bool Update(const QString&, double) { return true; }
};

// The program's standard folders by kind (1 the program's folder, 9 to 12 the program-supplied
// effects, movie templates, project templates and components folders, 17 to 20 the folders in
// effect of the same locations). Nodes record the folder of their source file relative to them.
class IFolderLocations
{
public:
    virtual ~IFolderLocations() = default;
    // The base folder of a kind; empty for kinds without a folder.
    virtual QString GetBaseFolder(int nKind) const;
};

// Each setter installs an implementation (null restores the silent default) and answers the old one.
IOutlineTrees* SetOutlineTrees(IOutlineTrees* p);
IOutlineTrees& OutlineTrees();
IStageTools* SetStageTools(IStageTools* p);
IStageTools& StageTools();
IProgressWindow* SetProgressWindow(IProgressWindow* p);
IProgressWindow& ProgressWindow();
IFolderLocations* SetFolderLocations(IFolderLocations* p);
IFolderLocations& FolderLocations();
// The folder of the saved movie a node belongs to, ending with a separator; empty for a node of no
// movie or of a movie never saved. The document installs how it is found.
void SetMovieFolderOfNode(std::function<QString(const CBrivoObj*)> folderOf);
QString GetMovieFolderOfNode(const CBrivoObj* pNode);
// A script of a node, prepared: its includes expanded, a relative include looked for first beside
// the node's movie.
class CScriptSource;
CScriptSource GetPreparedScriptOfNode(const CBrivoObj* pNode, const QString& strScript);
// A process-wide switch that allows the progress window; off while a log copy is saved.
void SetProgressAllowed(bool bAllowed);
bool IsProgressAllowed();

// ---- Process-wide switches that the application sets ----
// While set, no component event of a movie document runs.
void SetSuppressDocumentEvents(bool b);
bool AreDocumentEventsSuppressed();
// "Ignore script in wizards so they can be opened for editing"; also set while a movie is opened
// by path.
void SetIgnoreWizardScripts(bool b);
bool AreWizardScriptsIgnored();
