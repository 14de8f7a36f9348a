# The rules layer: the evaluator, the option rules, the lookups on a context and the computed
# conditions, on the settings fixtures.
vplx_test_area(rules LIBS vplxcommon_noui
  FIXTURES settings/settings_fixture.cpp settings/devmode_fixture.cpp settings/rule_fixture.cpp)
