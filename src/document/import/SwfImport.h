#pragma once

#include <cstdint>
#include <functional>
#include <vector>

class CBrivoObj;
class CCharacterMap;
class CGraphicObj;
class CShapeCore;
class CDefineSprite;
class CDocObj;
class CPlaceObject;
class CSceneObj;
class CSwfFile;
class CSymbolObj;

// What a SWF import brings over besides the placed characters.
struct SSwfConvertOptions
{
    // Frame actions, button conditions and clip events become events with statements.
    bool bWithEvents = true;
    // Static text becomes text objects; otherwise (the default) each glyph becomes a shape, which looks
    // exactly as the movie drew it whatever fonts this machine has.
    bool bTextAsText = false;
};

class CActionDecompiler;

// One import's shared state: the file's characters and the decompiler whose constant pool carries
// from one action block to the next, as the player's does within a movie.
struct SSwfConvertContext
{
    CCharacterMap* pMap = nullptr;
    SSwfConvertOptions options;
    CActionDecompiler* pDecompiler = nullptr;
    int nSpriteDepth = 0; // sprites being converted inside each other
    int nButtonDepth = 0; // buttons being converted inside each other (a damaged file may nest one in itself)
    // Objects made so far. Every placement of a movie clip converts its whole timeline again, so clips
    // that place each other several times over multiply; past a budget no real movie reaches, further
    // placements are left out instead of filling the memory.
    int64_t nObjects = 0;
    int64_t nMaxObjects = 250000;
    // Whether the file is not needed after the conversion, so that its shapes' outlines may be taken
    // instead of copied: the first object made of a shape takes the shape's layers, and each later
    // one copies that object's, which stay the shape's own until the whole timeline is converted.
    // A movie of large shapes had spent two thirds of its import copying them and freeing the file.
    bool bTakeShapes = false;
    // The object that took each shape, by the shape's character id (a map holds one character an id):
    // one flat array rather than a node for each shape, which a movie of tens of thousands of shapes
    // allocated one by one and freed again at the end.
    std::vector<const CGraphicObj*> shapeTakers;
    // Whether the file's shapes are recentred once the file's timeline is converted.
    bool bRecenterShapes = false;
    // Told after each frame of the file's own timeline (its number from 1, and how far the timeline
    // is, 0 to 1): false stops the conversion there.
    std::function<bool(int, double)> frameDone;
    bool bStopped = false;
};

// The authoring object for one placement of an imported movie: a shape, group of glyph shapes, text,
// button or movie clip, made with pContainer as its parent object but not added to it. Null when the
// character is missing or of a kind that is not placed on its own (bitmaps, fonts, sounds). With
// bPlacedTransform the object takes the placement's matrix and colour transform; otherwise the caller
// places it.
CBrivoObj* ConvertPlacedCharacter(const CPlaceObject& placement, CBrivoObj* pContainer,
                                  SSwfConvertContext& context, bool bPlacedTransform);

// Converts every frame of an imported timeline into children of pTimeline (a scene or movie clip) with
// show and hide effects, and its frame actions and labels into frame events of the timeline's script.
void ConvertSwfTimeline(CSymbolObj* pTimeline, const CDefineSprite& timeline, SSwfConvertContext& context);

// Converts the root timeline of an imported file into pTimeline, with one decompiler for all its
// actions. False when nothing was made, or when frameDone (told after each frame of the file's
// timeline, see SSwfConvertContext) stopped it: what was made is then incomplete. The file's shapes are
// left without outlines: the objects made of them have taken them.
bool ConvertSwfFile(CSymbolObj* pTimeline, CSwfFile& swf, const SSwfConvertOptions& options,
                    std::function<bool(int, double)> frameDone = {});

// Appends to the file's import report what the conversion will change: each edit text field whose
// font is replaced by another face or whose settings a text object does not keep.
void AddConversionNotes(CSwfFile& swf);

// Imports a whole movie read into swf into the document: the stage size, frame rate, background
// colour and version become the movie's settings (when bSettings), and the root timeline a scene: the
// movie's one scene when that is still empty, else a new one added after the others. Answers the scene.
CSceneObj* ImportSwfMovie(CDocObj* pDoc, CSwfFile& swf, const SSwfConvertOptions& options, bool bSettings);
