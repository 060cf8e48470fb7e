// skin_maker_job_test
