// Compiled only to make the precompiled header that the test programs share (cmake/TessaroBuild.cmake:
// tessaro_share_test_precompiled_headers).
int main()
{
    return 0;
}
