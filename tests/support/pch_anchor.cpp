// The one source of vplx_test_pch, the target that makes the precompiled header every test
// executable uses (tests/CMakeLists.txt): a target needs a source of its own. It defines nothing.
