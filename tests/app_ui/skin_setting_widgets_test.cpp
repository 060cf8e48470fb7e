// step 2 widgets
