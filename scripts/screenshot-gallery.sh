#!/usr/bin/env bash
# Takes a screenshot of one of the disabled gallery tests under a virtual X server:
#   docking    the docking gallery (docked panels, a tab group, a floating panel group, the status bar
#              with its document tabs), from test_ui_framework;
#   mainframe  the main window with its default panels docked, a selected button in its movie and the
#              Outline panel group floating beside it, from test_app_ui;
#   export     the export settings sheet on its SWF page beside the main window, from test_app_ui;
#   wizard     the main window in wizard mode, from test_app_ui;
#   image      the "Image Details" sheet on two library images, from test_panels_library_ui;
#   pictures   the main window with the Object panel showing the selection's kind picture, from test_app_ui;
#   restored   a new main window that loaded the layout an earlier one saved (a tab added to the Outline's
#              group, the Properties group floating), from test_app_ui;
#   trees      the main window on a small movie: the timeline's small buttons and the Outline and Content
#              trees with their row pictures, from test_app_ui;
#   textpage   the main window with a text selected: the Object panel's text page with its font list open
#              and the preview of the highlighted face, from test_app_ui;
#   videopage  the main window with a video selected and the Object panel's video page, from test_app_ui;
#   externalpage  the main window with an external media object selected and its page, from test_app_ui.
#   effects-whole, effects-letter, effects-3d, effects-custom, effects-media
#              the main window with the Effect panel floating beside it on the pages of a Blur, a
#              Transform, a 3D Spin, an effect with custom parameters (Author page) or a sound object's
#              effect (Audio page), from test_effects_ui_ui.
#   scripts/screenshot-gallery.sh docking|mainframe|export|wizard|image|pictures|restored|trees|textpage|
#       videopage|externalpage|effects-whole|effects-letter|effects-3d|effects-custom|effects-media [OUT.png]
# Needs the test program already built in BZ_BUILD_DIR (default build-asan).
source "$(dirname "$0")/common.sh"
case "${1:-}" in
docking) PROGRAM=test_ui_framework TEST='Gallery.DISABLED_DockingPanels' ;;
mainframe) PROGRAM=test_app_ui TEST='FramePanelsTest.DISABLED_MainWindowGallery' ;;
export) PROGRAM=test_app_ui TEST='FramePanelsTest.DISABLED_ExportSheetGallery' ;;
wizard) PROGRAM=test_app_ui TEST='WizardModeTest.DISABLED_WizardModeGallery' ;;
image) PROGRAM=test_panels_library_ui TEST='ImagePropertiesTest.DISABLED_ImageDetailsGallery' ;;
pictures) PROGRAM=test_app_ui TEST='ResourcePicturesInFrame.DISABLED_ObjectPanelPictureGallery' ;;
restored) PROGRAM=test_app_ui TEST='LayoutRestoreGallery.DISABLED_PanelsComeBackAfterARestart' ;;
trees) PROGRAM=test_app_ui TEST='ResourcePicturesInFrame.DISABLED_TimelineAndTreePicturesGallery' ;;
textpage) PROGRAM=test_app_ui TEST='ObjectPagesGallery.DISABLED_TextPageWithTheFontListGallery' ;;
videopage) PROGRAM=test_app_ui TEST='ObjectPagesGallery.DISABLED_VideoPageGallery' ;;
externalpage) PROGRAM=test_app_ui TEST='ObjectPagesGallery.DISABLED_ExternalPageGallery' ;;
effects-whole | effects-letter | effects-3d | effects-custom | effects-media)
    PROGRAM=test_effects_ui_ui TEST='EffectPanelInWindow.DISABLED_EffectPagesGallery'
    export BZ_EFFECT_PAGES="${1#effects-}"
    ;;
*)
    echo "usage: $0 docking|mainframe|export|wizard|image|pictures|restored|trees|textpage|videopage|externalpage|effects-whole|effects-letter|effects-3d|effects-custom|effects-media [OUT.png]" >&2
    exit 2
    ;;
esac
BUILD="${BZ_BUILD_DIR:-build-asan}"
OUT="$(realpath -m "${2:-$BZ_ROOT/screenshot-$1.png}")"
WORK="$(mktemp -d)"
trap 'kill "${APP_PID:-}" "${X_PID:-}" 2>/dev/null || true; rm -rf "$WORK"' EXIT

bz_start_xvfb "$WORK"
bz_gallery_screenshot "$WORK" "$OUT" "$BZ_ROOT/$BUILD/$PROGRAM" "$TEST"
