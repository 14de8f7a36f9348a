# The rules layer: the evaluator, the option rules, the lookups on a context and the computed
# conditions, on the settings fixtures.
# Which shipped presets a model offers (tests/storage/rules/): storage's question to the rules, on
# the same fixtures.
vplx_test_area(rules LIBS vplxcommon_noui SIBLINGS storage/rules
  FIXTURES settings/settings_fixture.cpp settings/devmode_fixture.cpp settings/rule_fixture.cpp)
