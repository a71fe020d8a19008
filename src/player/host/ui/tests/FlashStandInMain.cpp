// Set-up shared by the stand-in's tests: the sanitizer options of a program that shows the web view, and
// Ruffle's folder named before any test switches the standard folders to their test places.
#include <gtest/gtest.h>

#include "player/host/FlashPlayerFiles.h"
#include "player/host/ui/WebEngineSanitizerOptions.h"

namespace
{
class CRuffleFolderEnvironment : public ::testing::Environment
{
public:
    void SetUp() override
    {
        if (!qEnvironmentVariableIsSet(flashfiles::kRuffleFolderVariable))
        {
            qputenv(flashfiles::kRuffleFolderVariable, flashfiles::RuffleFolder().toLocal8Bit());
        }
    }
};

const ::testing::Environment* const s_pRuffleFolder =
    ::testing::AddGlobalTestEnvironment(new CRuffleFolderEnvironment);
} // namespace
