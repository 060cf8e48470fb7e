// preview dialogs widget test
