vplx_fuzz_target(jobcred_calls PRINTER LIBS vplxcommon_noui)
# The program is the job-credential library the driver binds: its exports must be visible.
set_target_properties(fuzz_jobcred_calls PROPERTIES ENABLE_EXPORTS ON)
