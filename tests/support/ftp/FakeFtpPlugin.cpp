// A stand-in for the FTP upload plug-in: the five entry points the program binds, which only count
// the calls, so that tests can see what the program asked of the plug-in.
namespace
{
int s_nLaunches = 0;
int s_anLastLaunch[2] = {-1, -1};
int s_nUploading = 0;
int s_nStops = 0;
} // namespace

extern "C"
{
    __attribute__((visibility("default"))) int FTP_AddFileToUpload(const char*, const char*, int)
    {
        return 0;
    }

    __attribute__((visibility("default"))) int FTP_LaunchConnectionDialog(int nValue, int nProduct)
    {
        ++s_nLaunches;
        s_anLastLaunch[0] = nValue;
        s_anLastLaunch[1] = nProduct;
        return 0;
    }

    __attribute__((visibility("default"))) int FTP_StillUploading()
    {
        return s_nUploading;
    }

    __attribute__((visibility("default"))) int FTP_StopUpload()
    {
        ++s_nStops;
        s_nUploading = 0;
        return 0;
    }

    __attribute__((visibility("default"))) int FTP_AddSubDirFilesToUpload(const char*, const char*, int)
    {
        return 0;
    }

    // For the tests: how often the connection dialog was launched, and with which two values.
    __attribute__((visibility("default"))) int FakeFtp_Launches(int* pnValue, int* pnProduct)
    {
        *pnValue = s_anLastLaunch[0];
        *pnProduct = s_anLastLaunch[1];
        return s_nLaunches;
    }

    // For the tests: an upload starts running (or stops) and how often the program stopped one.
    __attribute__((visibility("default"))) void FakeFtp_SetUploading(int nUploading)
    {
        s_nUploading = nUploading;
    }

    __attribute__((visibility("default"))) int FakeFtp_Stops()
    {
        return s_nStops;
    }
}
