#include "app/files/ContentTrees.h"

#include "app/files/StringIds.h"
#include "foundation/StringTable.h"

QString SampleTree::FolderPath()
{
    return CFileSpec(CFileSpec::FS_PROGRAM_FILE).GetDriveAndPath() + LoadResString(IDS_FOLDER_SAMPLES) + u'/';
}
