#pragma once

// String-table ids of the SWF writer's texts (src/swf/strings.txt).
enum : unsigned
{
    IDS_SWF_OUT_OF_MEMORY = 41001,
    IDS_SWF_ERROR = 41002,
    IDS_SWF_DUPLICATE_EXPORT_NAME = 41003,
};
